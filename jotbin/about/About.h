#pragma once

#include <QScopedPointer>
#include <QWidget>

class Settings;
class TGlobals;

namespace Ui {
class TAbout1;
}

// The About window: the product line, what the program does, a calendar on
// today's date, and OK, Cancel and Help. Shown without being modal; closing
// it hides it for the next show. It follows the colour scheme as it changes.
class TAbout1 : public QWidget
{
    Q_OBJECT

public:
    explicit TAbout1(Settings &settings, QWidget *parent = nullptr);
    ~TAbout1() override;

signals:
    // The help viewer on this page, a full path.
    void helpRequested(const QString &page);

public:
    void InitColors();

    void FormShow();
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();
    void Label1DblClick();

    // The product's web page, opened by a double-click on the product line.
    static QString webAddress();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScopedPointer<Ui::TAbout1> m_ui;
    const TGlobals &m_globals;
};
