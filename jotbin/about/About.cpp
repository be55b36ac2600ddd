#include "jotbin/about/About.h"

#include "ui_About1.h"

#include "globals/Settings.h"
#include "widgets/Scheme.h"
#include "widgets/ColorValue.h"
#include "widgets/WindowRole.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QShowEvent>
#include <QUrl>

TAbout1::TAbout1(Settings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(new Ui::TAbout1), m_globals(settings.record())
{
    m_ui->setupUi(this);
    ExposeAsWindow(this);
    move(500, 50);
    setFixedSize(303, 382);
    m_ui->Label1->setText(QStringLiteral("Jotbin " JOTBIN_VERSION));
    m_ui->Label1->setTransparent(true);
    m_ui->Label2->setTransparent(true);

    // The form's own appearance values; InitColors sets the normal colours.
    for (GlowButton *button : {m_ui->OKBtn1, m_ui->CancelBtn, m_ui->HelpBtn}) {
        Appearance a = button->appearance();
        a.BorderColorHot = 0x0099CEDB;
        a.ColorHot = 0x00EBFDFF;
        a.ColorHotTo = 0x00ACECFF;
        a.ColorDown = 0x00F5D8CA;
        a.ColorDownTo = 0x00F9BDA0;
        a.ColorDisabled = 0x00F2F2F2;
        a.ColorDisabledTo = 0x00F2F2F2;
        a.ColorMirrorHot = 0x0059DAFF;
        a.ColorMirrorHotTo = 0x00A4E9FF;
        a.ColorMirrorDown = 0x000E72F1;
        a.ColorMirrorDownTo = 0x004C9FFD;
        a.ColorMirrorDisabled = 0x00B6B6B6;
        a.ColorMirrorDisabledTo = 0x00F2F2F2;
        button->setAppearance(a);
        // Unlike the main window's toolbar, these buttons take the focus.
        button->setFocusPolicy(Qt::StrongFocus);
    }
    // Once they take the focus, Tab goes as the page reads: the buttons from the left, then round
    // to the calendar above them.
    setTabOrder(m_ui->OKBtn1, m_ui->CancelBtn);
    setTabOrder(m_ui->CancelBtn, m_ui->HelpBtn);
    setTabOrder(m_ui->HelpBtn, m_ui->MonthCalendar1);
    QPalette calendar = m_ui->MonthCalendar1->palette();
    calendar.setColor(QPalette::Highlight, QColor(0, 128, 128)); // teal
    calendar.setColor(QPalette::HighlightedText, Qt::white);
    m_ui->MonthCalendar1->setPalette(calendar);

    connect(m_ui->OKBtn1, &QAbstractButton::clicked, this, &TAbout1::OKBtn1Click);
    connect(m_ui->CancelBtn, &QAbstractButton::clicked, this, &TAbout1::CancelBtnClick);
    connect(m_ui->HelpBtn, &QAbstractButton::clicked, this, &TAbout1::HelpBtnClick);
    connect(m_ui->Label1, &EllipsLabel::doubleClicked, this, &TAbout1::Label1DblClick);
    connect(&settings, &Settings::colorsChanged, this, [this] {
        if (isVisible())
            InitColors();
    });
}

TAbout1::~TAbout1() = default;

QString TAbout1::webAddress()
{
    return QStringLiteral(JOTBIN_WEB_ADDRESS);
}

void TAbout1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the windowing system, such as a restore from minimised; the
    // chosen date and the focus are then left as they were.
    if (!event->spontaneous())
        FormShow();
}

void TAbout1::FormShow()
{
    const QDate today = QDate::currentDate();
    m_ui->MonthCalendar1->setSelectedDate(today);
    // Selecting the date is not enough: with today still selected but the calendar leafed to
    // another month, only this turns the page back.
    m_ui->MonthCalendar1->setCurrentPage(today.year(), today.month());
    InitColors();
    m_ui->OKBtn1->setFocus();
}

void TAbout1::InitColors()
{
    const TGlobals &g = m_globals;
    ApplySchemeToWindow(this, g);

    m_ui->Frame1->Color = g.MainColor;
    m_ui->Frame1->ColorTo = g.MainColorTo;
    m_ui->Frame1->update();

    QPalette calendar = m_ui->MonthCalendar1->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::AlternateBase})
        calendar.setColor(role, ToQColor(g.MainColor));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        calendar.setColor(role, ToQColor(g.MainTextColor));
    m_ui->MonthCalendar1->setPalette(calendar);

    ApplySchemeToLabels({m_ui->Label1, m_ui->Label2}, g);
    // The lower half runs back from the end colour to the start colour.
    ApplySchemeToButtons({m_ui->OKBtn1, m_ui->CancelBtn, m_ui->HelpBtn}, g, ButtonMirror::Reversed);
    ApplyBoldSetting({m_ui->Label1, m_ui->Label2, m_ui->OKBtn1, m_ui->CancelBtn, m_ui->HelpBtn}, g);
}

void TAbout1::OKBtn1Click()
{
    close();
}

void TAbout1::CancelBtnClick()
{
    close();
}

void TAbout1::HelpBtnClick()
{
    // Joined without a separator, so HelpDir has to end in one.
    emit helpRequested(m_globals.HelpDir + QStringLiteral("about_jotbin.htm"));
}

void TAbout1::Label1DblClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(QUrl(webAddress()));
    QGuiApplication::restoreOverrideCursor();
}
