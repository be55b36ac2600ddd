#pragma once

#include <QScopedPointer>
#include <QWidget>

class TGlobals;

namespace Ui {
class TUnjotUp1;
}

// The remover's one window: asks for the start-at-login folder, and on OK
// deletes the entry that starts Jotbin there (and a program copy an earlier
// version left) and records start-at-login as off.
class TUnjotUp1 : public QWidget
{
    Q_OBJECT

public:
    // Reads and writes Jotbin's options through settings.
    explicit TUnjotUp1(TGlobals &settings, QWidget *parent = nullptr);
    ~TUnjotUp1() override;

    // The main program's window geometry, carried through unchanged.
    qint32 FormLeft = 0;
    qint32 FormTop = 0;
    qint32 FormHeight = 0;
    qint32 FormWidth = 0;

    void FormShow();
    void FormResize();
    void OKBtnClick();

    // The remover's own program file, beside the Jotbin whose data folder it
    // works on; a test may put it elsewhere.
    void setExecutablePath(const QString &path) { m_executablePath = path; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TGlobals &m_settings;
    // Only the start-at-login folder or a folder below it is taken.
    bool insideStartupFolder(const QString &folder) const;

    QScopedPointer<Ui::TUnjotUp1> m_ui;
    QString m_executablePath;
    bool m_shown = false;
    // Options.ini was there but did not read to its end: it is not rewritten.
    bool m_keepOptions = false;
};

// The copy of Jotbin that OK deletes; empty until a folder is chosen.
extern QString StartupCopyPath;
