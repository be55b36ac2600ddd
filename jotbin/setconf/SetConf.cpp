#include "jotbin/setconf/SetConf.h"

#include "ui_SetConf1.h"

#include "globals/Globals.h"
#include "globals/Settings.h"
#include "platform/Platform.h"
#include "widgets/ColorSwatch.h"
#include "widgets/ColorValue.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {

// Swatch index (1 to 11) to its colour slot.
constexpr TColor TGlobals::*const SwatchSlots[12] = {
    nullptr,
    &TGlobals::MainColor,        // 1 BText1
    &TGlobals::ToolbarColor,     // 2 BText2
    &TGlobals::ButtonColor,      // 3 BText3
    &TGlobals::ListColor,        // 4 BText4
    &TGlobals::MainColorTo,      // 5 EText1
    &TGlobals::ToolbarColorTo,   // 6 EText2
    &TGlobals::ButtonColorTo,    // 7 EText3
    &TGlobals::MainTextColor,    // 8 TText1
    &TGlobals::ToolbarTextColor, // 9 TText2
    &TGlobals::ButtonTextColor,  // 10 TText3
    &TGlobals::ListTextColor,    // 11 TText4
};

const QString RemoveMessage = QStringLiteral(
    "You have choosen to Remove Jotbin from Start Up. You must remove Jotbin from your Start Up "
    "Folder by running the program - Remove Jotbin from System Start Up on the Jotbin Menu on "
    "the Windows Start Menu.");

} // namespace

TSetConf1::TSetConf1(Settings &settings, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::TSetConf1), m_settings(settings), m_globals(settings.record()),
      m_launchPath(Platform::launchPath(QCoreApplication::applicationFilePath(),
                                        QCoreApplication::arguments().value(0)))
{
    m_ui->setupUi(this);
    move(297, 75);
    setFixedSize(395, 388);

    // What each box is for, as a screen reader reads it out: the row's
    // label and the box's column.
    const QString names[12] = {
        QString(),
        tr("Main window background start colour"),
        tr("Toolbar background start colour"),
        tr("Button background start colour"),
        tr("List box background colour"),
        tr("Main window background end colour"),
        tr("Toolbar background end colour"),
        tr("Button background end colour"),
        tr("Main window text colour"),
        tr("Toolbar text colour"),
        tr("Button text colour"),
        tr("List box text colour"),
    };
    for (int n = 1; n <= 11; ++n) {
        swatch(n)->setSlotName(names[n]);
        connect(swatch(n), &DblClickLineEdit::doubleClicked, this, [this, n] { GetColor(n); });
    }
    connect(m_ui->Text1, &DblClickLineEdit::doubleClicked, this, &TSetConf1::Text1DblClick);
    connect(m_ui->Text2, &DblClickLineEdit::doubleClicked, this, &TSetConf1::Text2DblClick);
    connect(m_ui->OKBtn1, &QAbstractButton::clicked, this, &TSetConf1::OKBtn1Click);
    connect(m_ui->CancelBtn, &QAbstractButton::clicked, this, &TSetConf1::CancelBtnClick);
    connect(m_ui->HelpBtn, &QAbstractButton::clicked, this, &TSetConf1::HelpBtnClick);
}

TSetConf1::~TSetConf1() = default;

ColorSwatch *TSetConf1::swatch(int n) const
{
    ColorSwatch *const swatches[12] = {
        nullptr,      m_ui->BText1, m_ui->BText2, m_ui->BText3, m_ui->BText4, m_ui->EText1,
        m_ui->EText2, m_ui->EText3, m_ui->TText1, m_ui->TText2, m_ui->TText3, m_ui->TText4,
    };
    return n >= 1 && n <= 11 ? swatches[n] : nullptr;
}

void TSetConf1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSetConf1::FormShow()
{
    // The buttons' pictures come from the desktop's theme, looked up when the
    // dialog is first needed rather than while the program starts.
    if (m_ui->OKBtn1->icon().isNull()) {
        m_ui->OKBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        m_ui->CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        m_ui->HelpBtn->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    }
    GetTextColors();
    GetOptions();
    // The first control of the page, not the page's tab, takes the keys.
    m_ui->CHKBOLD->setFocus();
    for (QWidget *button : {m_ui->OKBtn1, m_ui->CancelBtn, m_ui->HelpBtn}) {
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, ToQColor(m_globals.ButtonTextColor));
        button->setPalette(p);
    }
}

void TSetConf1::GetTextColors()
{
    for (int n = 1; n <= 11; ++n)
        swatch(n)->setColor(m_globals.*SwatchSlots[n]);
}

void TSetConf1::SetTextColors()
{
    m_settings.change([this](TGlobals &g) {
        for (int n = 1; n <= 11; ++n)
            g.*SwatchSlots[n] = swatch(n)->color();
    });
}

void TSetConf1::GetOptions()
{
    m_ui->Text1->setText(m_globals.StartupDir);
    m_ui->Text2->setText(m_globals.ClipDir);
    m_ui->CHKBOLD->setChecked(m_globals.BoldText);
    m_ui->CHKSTARTUP->setChecked(m_globals.UseStartup);
    StartupWasOn = m_globals.UseStartup;
}

void TSetConf1::GetColor(int n)
{
    ColorSwatch *target = swatch(n);
    if (!target)
        return;
    // The dialog starts from the swatch's own colour.
    const std::optional<QColor> chosen = Dialogs::askForColor(this, ToQColor(target->color()));
    if (chosen)
        target->setColor(FromQColor(*chosen));
}

void TSetConf1::Text1DblClick()
{
    Dialogs::FileRequest request;
    request.directory = true;
    request.title = QStringLiteral("StartUp");
    request.folder = Platform::startupDir();
    if (const std::optional<QString> folder = Dialogs::askForFile(this, request))
        m_ui->Text1->setText(*folder);
}

void TSetConf1::Text2DblClick()
{
    Dialogs::FileRequest request;
    request.folder = m_globals.ClipDir;
    request.filter = QStringLiteral("Clipboard Files (*.cpb)");
    const std::optional<QString> file = Dialogs::askForFile(this, request);
    if (!file)
        return;
    // Taken at once; a Cancel of the dialog does not undo it.
    // The rule on the system's own spelling of the path Qt gives.
    const QString native = QDir::toNativeSeparators(*file);
    const qsizetype last = native.lastIndexOf(Platform::pathSeparator());
    m_settings.change([&](TGlobals &g) { g.ClipDir = last < 0 ? QString() : native.left(last); });
    m_ui->Text2->setText(m_globals.ClipDir);
}

void TSetConf1::SetOptions()
{
    // Worked out first, told after: the messages' loops must not find the
    // record half changed.
    QString refused;
    bool removed = false;
    m_settings.change([&](TGlobals &g) {
        g.StartupDir = QDir::toNativeSeparators(m_ui->Text1->text());
        g.ClipDir = m_ui->Text2->text();
        g.UseStartup = m_ui->CHKSTARTUP->isChecked();
        if (g.StartupDir.endsWith(Platform::pathSeparator()))
            g.StartupDir.chop(1);
        g.BoldText = m_ui->CHKBOLD->isChecked();

        if (g.UseStartup) {
            // Ticked with no folder given: the user's own start-at-login
            // folder, rather than recording "on" and starting nothing.
            if (IsBlankText(g.StartupDir))
                g.StartupDir = Platform::startupDir();
            // Unticked and ticked again in one run: the entry stays.
            g.RemoveFromStartup = false;
            // The entry starts this very program, which keeps its data where
            // it always does: nothing is copied and nothing moves.
            QString error;
            if (!Platform::addToStartup(m_launchPath, g.StartupDir, &error)) {
                // Refused: nothing starts at login, so "on" is not recorded.
                g.UseStartup = StartupWasOn;
                refused = tr("Jotbin could not be set to start at login from \"%1\": %2")
                              .arg(g.StartupDir, error);
            }
        } else if (StartupWasOn) {
            g.RemoveFromStartup = true;
            removed = true;
        }
    });
    if (!refused.isEmpty())
        Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(), refused);
    if (removed) {
        Dialogs::showMessage(this, QMessageBox::Information, QApplication::applicationName(),
                             RemoveMessage);
        StartupWasOn = false;
    }
}

void TSetConf1::OKBtn1Click()
{
    // The windows that show the colours follow as the settings tell of them.
    SetTextColors();
    SetOptions();
    SaveColors(m_globals);
    accept();
}

void TSetConf1::CancelBtnClick()
{
    reject();
}

void TSetConf1::HelpBtnClick()
{
    emit helpRequested(m_globals.HelpDir + QStringLiteral("setting_colors_and_options.htm"));
}
