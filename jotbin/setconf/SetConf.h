#pragma once

#include <QDialog>
#include <QScopedPointer>

class ColorSwatch;

namespace Ui {
class TSetConf1;
}

// The settings dialog: the eleven colours, bold type, the start-at-login and
// clipboard folders, and start-at-login itself. It edits AppGlobals in place
// when the user confirms with OK.
class TSetConf1 : public QDialog
{
    Q_OBJECT

public:
    explicit TSetConf1(QWidget *parent = nullptr);
    ~TSetConf1() override;

signals:
    // OK stored new colours: the main window shows them.
    void colorsApplied();
    // The help viewer on this page, a full path.
    void helpRequested(const QString &page);

public:
    // Start-at-login was on when the dialog was last shown.
    bool StartupWasOn = false;

    void GetColor(int n);
    void GetTextColors();
    void SetTextColors();
    void GetOptions();
    // Throws FolderError when the fixed data folder cannot be created.
    void SetOptions();

    void FormShow();
    void Text1DblClick();
    void Text2DblClick();
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();

    // The program that start-at-login copies; a test may point elsewhere.
    void setExecutablePath(const QString &path) { m_launchPath = path; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    ColorSwatch *swatch(int n) const;

    QScopedPointer<Ui::TSetConf1> m_ui;
    // The program as the entry that starts it at login names it.
    QString m_launchPath;
};

// The one settings dialog, created at start and shown on request, modal to
// the main window only: the help viewer it opens takes input beside it.
extern TSetConf1 *SetConf1;
