#pragma once

#include <QDialog>
#include <QScopedPointer>

class ColorSwatch;
class Settings;
class TGlobals;

namespace Ui {
class TSetConf1;
}

// The settings dialog: the eleven colours, bold type, the start-at-login and
// clipboard folders, and start-at-login itself. It changes the settings when
// the user confirms with OK.
class TSetConf1 : public QDialog
{
    Q_OBJECT

public:
    explicit TSetConf1(Settings &settings, QWidget *parent = nullptr);
    ~TSetConf1() override;

signals:
    // The help viewer on this page, a full path.
    void helpRequested(const QString &page);

public:
    // Start-at-login was on when the dialog was last shown.
    bool StartupWasOn = false;

    void GetColor(int n);
    void GetTextColors();
    void SetTextColors();
    void GetOptions();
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
    Settings &m_settings;
    const TGlobals &m_globals;
    // The program as the entry that starts it at login names it.
    QString m_launchPath;
};
