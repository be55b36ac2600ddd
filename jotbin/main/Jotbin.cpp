#include "jotbin/main/Jotbin.h"

#include "ui_Jotbin1.h"

#include "globals/Globals.h"
#include "globals/Settings.h"
#include "globals/SettingsText.h"
#include "jotbin/main/ClipFileCommands.h"
#include "jotbin/main/Favorites.h"
#include "jotbin/main/FieldCommands.h"
#include "jotbin/main/FieldsBinding.h"
#include "jotbin/main/Pictures.h"
#include "jotbin/main/TrayMenu.h"
#include "platform/Clipboard.h"
#include "platform/Display.h"
#include "platform/Platform.h"
#include "widgets/ColorValue.h"
#include "widgets/Dialogs.h"
#include "widgets/DockPanel.h"
#include "widgets/EllipsLabel.h"
#include "widgets/MemoEdit.h"
#include "widgets/OfficeStylers.h"
#include "widgets/Scheme.h"
#include "widgets/Shader.h"
#include "widgets/ShellList.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace {

// The fields' width in the narrowest window.
constexpr int MinFieldWidth = 100;

// The 1-based position of the last c in text, or -1 when there is none.
int LastCharPos(const QString &text, QChar c)
{
    const qsizetype index = text.lastIndexOf(c);
    return index < 0 ? -1 : int(index) + 1;
}

// The caption of a window showing the clipboard file: its name after the
// last separator.
QString fileCaption(const QString &fileName)
{
    // The rule on the system's own spelling of the path Qt gives.
    const QString native = QDir::toNativeSeparators(fileName);
    return QStringLiteral("Jotbin - ") +
           native.mid(qMax(0, LastCharPos(native, Platform::pathSeparator())));
}

} // namespace

TJotbin1::TJotbin1(Settings &settings, PasteFields &fields, QWidget *parent)
    : QMainWindow(parent), AdvMenuOfficeStyler1(new AdvMenuOfficeStyler(this)),
      AdvToolBarOfficeStyler1(new AdvToolBarOfficeStyler(this)), m_ui(new Ui::TJotbin1),
      m_settings(settings), m_globals(settings.record()), m_fields(fields),
      m_files(new ClipFileCommands(this, fields, settings)), m_tray(new TrayIcon(this)),
      m_trayMenu(new TrayMenu(m_tray, &fields, this)), m_dockPanel(new DockPanel(this))
{
    m_ui->setupUi(this);
    // The fields and their labels by their designed names: Edit1, Edit2 and
    // on, then Memo1; Label2 and on in front of them.
    for (int n = 1; n < PasteFields::MemoNumber; ++n)
        m_lineFields << findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n));
    for (int n = 2; n <= PasteFields::Count + 1; ++n)
        m_fieldLabels << findChild<EllipsLabel *>(QStringLiteral("Label%1").arg(n));
    Q_ASSERT(!m_lineFields.contains(nullptr) && !m_fieldLabels.contains(nullptr));
    m_caption = windowTitle();
    m_executablePath = QCoreApplication::applicationFilePath();
    // Where designed, not where the window manager would centre it.
    move(100, 100);
    m_dockPanel->setObjectName(QStringLiteral("AdvDockPanel1"));
    m_dockPanel->lower();
    AdvMenuOfficeStyler1->setObjectName(QStringLiteral("AdvMenuOfficeStyler1"));
    AdvToolBarOfficeStyler1->setObjectName(QStringLiteral("AdvToolBarOfficeStyler1"));
    AdvMenuOfficeStyler1->attach(m_ui->AdvMainMenu1);
    AdvToolBarOfficeStyler1->attach(m_ui->ToolBar1, m_dockPanel);
    setWindowIcon(ProgramIcon());

    // The program's own pictures at once; the desktop's theme, which takes a
    // while to look through, once the window is up.
    SetWindowPictures(*m_ui, OwnPicture, m_togglePicture);

    // Design colours, until the scheme is applied.
    QPalette design = palette();
    design.setColor(QPalette::Window, ToQColor(TColor(0xFF000005)));
    setPalette(design);

    // What was left out of a file of ours (a link someone else put at its
    // name, a folder name a line cannot keep): told once, after whatever is
    // being done now.
    RefusedWrites::notices().forgetTold();
    connect(&RefusedWrites::notices(), &RefusedWrites::writeRefused, this,
            [this](const QString &reason) {
                Dialogs::showMessageLater(this, QMessageBox::Warning,
                                          QApplication::applicationName(), reason);
            });

    m_desktopPalette = QGuiApplication::palette().cacheKey();
    applyFieldColors();
    updateMinimumSize();

    // The menu's Cut, Copy and Paste must win inside the fields, which claim
    // those keys for themselves.
    for (QWidget *field : pasteFields())
        field->installEventFilter(this);

    connectCommands();
    connectFields();
    connectTray();
    connect(&m_settings, &Settings::colorsChanged, this, &TJotbin1::ApplyColors);
    m_ui->PTShellList1->setFileOpener([this](const QString &path) { OpenFavorite(this, path); });
    m_ui->PTShellList1->setAddressReader(FavoriteAddress);
    // A logout ends the program as Exit does: the options and the typing are kept.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TJotbin1::keepForLogout);

    // A wish to leave start-at-login lasts for the whole run.
    m_settings.change([](TGlobals &g) { g.RemoveFromStartup = false; });
}

TJotbin1::~TJotbin1() = default;

void TJotbin1::connectCommands()
{
    connect(m_ui->Exit1, &QAction::triggered, this, &TJotbin1::Exit1Click);
    connect(m_ui->Cut1, &QAction::triggered, this, &TJotbin1::Cut1Click);
    connect(m_ui->Copy1, &QAction::triggered, this, &TJotbin1::Copy1Click);
    connect(m_ui->Paste1, &QAction::triggered, this, &TJotbin1::Paste1Click);
    connect(m_ui->OpenClipBoardFile1, &QAction::triggered, this, &TJotbin1::TOpenBtnClick);
    connect(m_ui->SaveClipboardFile1, &QAction::triggered, this, &TJotbin1::TSaveBtnClick);
    connect(m_ui->SetColors1, &QAction::triggered, this, &TJotbin1::SetColors1Click);
    connect(m_ui->SetOptions1, &QAction::triggered, this, &TJotbin1::SetOptions1Click);
    connect(m_ui->mnuToggle1, &QAction::triggered, this, &TJotbin1::mnuToggle1Click);
    connect(m_ui->HelpwithJotbin1, &QAction::triggered, this, &TJotbin1::HelpwithJotbin1Click);
    connect(m_ui->AboutJotbin1, &QAction::triggered, this, &TJotbin1::AboutJotbin1Click);
    connect(m_ui->TTpggleBtn, &QAbstractButton::clicked, this, &TJotbin1::mnuToggle1Click);
    connect(m_ui->TUpBtn, &QAbstractButton::clicked, this, &TJotbin1::TUpBtnClick);
    connect(m_ui->TOpenBtn, &QAbstractButton::clicked, this, &TJotbin1::TOpenBtnClick);
    connect(m_ui->TSaveBtn, &QAbstractButton::clicked, this, &TJotbin1::TSaveBtnClick);
    connect(m_ui->TCutBtn, &QAbstractButton::clicked, this, &TJotbin1::Cut1Click);
    connect(m_ui->TCopyBtn, &QAbstractButton::clicked, this, &TJotbin1::Copy1Click);
    connect(m_ui->TPasteBtn, &QAbstractButton::clicked, this, &TJotbin1::Paste1Click);
    connect(m_ui->THelpBtn, &QAbstractButton::clicked, this, &TJotbin1::THelpBtnClick);
    connect(m_ui->ToolBar1, &AdvToolBar::optionsRequested, this, &TJotbin1::SetOptions1Click);
    connect(m_ui->ToolBar1, &QToolBar::topLevelChanged, this, &TJotbin1::layoutDockPanel);
    connect(m_ui->File1, &QMenu::aboutToShow, this,
            [this] { m_files->fillRecentMenu(m_ui->OpenRecent1); });

    // Ctrl+1 to Ctrl+5 copy a field whole from anywhere in the window, the
    // focus left where it is; in favorites mode, as the clipboard commands,
    // they do nothing. A field does not claim these keys for itself.
    for (int n = 1; n <= PasteFields::Count; ++n) {
        auto *key =
            new QShortcut(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_0 + n)), this);
        connect(key, &QShortcut::activated, this, [this, n] {
            if (!FavoritesMode)
                copyFieldTold(n);
        });
    }
}

void TJotbin1::connectTray()
{
    m_tray->setIcon(ProgramIcon());
    m_tray->setToolTip(QApplication::applicationName());
    connect(m_tray, &TrayIcon::clicked, this, &TJotbin1::LMDTrayIcon1Click);
    connect(m_tray, &TrayIcon::doubleClicked, this, &TJotbin1::LMDTrayIcon1Click);
    connect(m_trayMenu, &TrayMenu::showRequested, this, &TJotbin1::showFromOutside);
    connect(m_trayMenu, &TrayMenu::copyRequested, this, &TJotbin1::copyFieldTold);
    connect(m_trayMenu, &TrayMenu::exitRequested, this, &TJotbin1::Exit1Click);
    // Minimised for want of a tray: saved as a hide would save.
    connect(m_tray, &TrayIcon::closeRedirected, this, [this](bool hidden) {
        if (!hidden)
            FormHide();
    });
}

void TJotbin1::connectFields()
{
    m_binding = std::make_unique<FieldsBinding>(m_fields, m_lineFields, m_ui->Memo1, this);
    connect(&m_fields, &PasteFields::clipFileNameChanged, this, [this](const QString &fileName) {
        if (!fileName.isEmpty())
            m_caption = fileCaption(fileName);
        showCaption();
    });
    connect(&m_fields, &PasteFields::recoveredChanged, this, &TJotbin1::showCaption);
    connect(&m_fields, &PasteFields::recoveryFailed, this, &TJotbin1::tellRecoveryFailed);
}

void TJotbin1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The desktop's icon theme is searched once the window is on the screen:
    // the search takes a while, and our own pictures show meanwhile.
    if (!m_picturesFromTheme) {
        m_picturesFromTheme = true;
        m_picturesPending = true;
        windowHandle()->installEventFilter(this);
    }
    // Only a real show: the window system's own events come with a minimise
    // and a restore.
    if (!event->spontaneous()) {
        FormShow();
        if (!isMinimized())
            showHiddenToolBar();
        // Hidden while it had the keys, the window is still the system's
        // focus window to Qt when it comes back, and Qt then never makes it
        // the active window again: the keys reach the field, but a screen
        // reader hears of no focus. Made active here once it has the keys.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && QGuiApplication::focusWindow() == windowHandle() &&
                QApplication::activeWindow() != this)
                QApplication::setActiveWindow(this);
        });
        // Ended from outside while a message of the start-up was up: the
        // program goes, and the window it was about to put on the screen
        // stays off it.
        if (m_closing)
            setAttribute(Qt::WA_DontShowOnScreen);
    }
}

void TJotbin1::hideFloatingToolBar()
{
    // A toolbar dragged off the window is a window of its own, which would
    // stay on the desktop and act on the fields out of sight.
    if (m_ui->ToolBar1->isFloating() && m_ui->ToolBar1->isVisible()) {
        m_toolBarHidden = true;
        m_ui->ToolBar1->hide();
    }
}

void TJotbin1::showHiddenToolBar()
{
    if (m_toolBarHidden) {
        m_toolBarHidden = false;
        m_ui->ToolBar1->show();
    }
}

void TJotbin1::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous() && !m_closing) {
        FormHide();
        hideFloatingToolBar();
    }
}

void TJotbin1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    m_normalPlace.note();
}

void TJotbin1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The window system's own resize, not the program's.
    if (m_sizeUnsettled && event->spontaneous() && size() != m_askedSize &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_desktopSize = size();
    FormResize();
    m_normalPlace.note();
}

void TJotbin1::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    emit ending();
    FormClose();
    event->accept();
    // The program ends with its main window, whatever else is open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TJotbin1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A toolbar dragged off the window goes with it when it is minimised,
    // as on a trip to the tray, and comes back with it.
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            hideFloatingToolBar();
        else if (isVisible())
            showHiddenToolBar();
    }
    // The desktop's colours changed (a dark theme, say): the system colours of
    // the scheme and of the fields follow. Qt tells a window with a palette of
    // its own by a palette change, as it does for our own changes, so the
    // desktop's palette is told apart by its key.
    if (event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
        const qint64 desktop = QGuiApplication::palette().cacheKey();
        if (desktop != m_desktopPalette) {
            m_desktopPalette = desktop;
            applyFieldColors();
            if (m_shownBefore)
                ApplyColors();
        }
    }
}

void TJotbin1::applyFieldColors()
{
    ApplyPasteFieldColors({m_lineFields.begin(), m_lineFields.end()}, m_ui->Memo1);
}

bool TJotbin1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // The compositor's first sizes come with the window's first frames;
        // a person's resize needs a moment more.
        if (m_sizeUnsettled) {
            QTimer::singleShot(SizeSettles, this, [this, showing = m_showings] {
                if (showing == m_showings)
                    m_sizeUnsettled = false;
            });
        }
        if (std::exchange(m_picturesPending, false))
            // After the window is drawn for this exposure.
            QTimer::singleShot(0, this, [this] {
                SetWindowPictures(*m_ui, ThemePicture, m_togglePicture);
                // Now framed: the title bar's true size is known.
                KeepTitleOnScreen(this);
            });
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *action : {m_ui->Cut1, m_ui->Copy1, m_ui->Paste1}) {
            if (action->shortcut() == pressed) {
                // Left unaccepted, the key goes to the menu's shortcut.
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TJotbin1::FormShow()
{
    // The geometry set below is the restored window's, which a window left
    // maximised would not show.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    // The built-in size where the window stands: also a plain resize, before
    // the window is on screen, would let the frame slip by its title bar.
    PlaceWindow(this, pos(), QSize(483, 340));
    FavoritesMode = false;

    // The colours read are laid on the window as they are announced; the
    // same colours as before are laid on below.
    SettingsStore::Read read = SettingsStore::Read::Done;
    const bool colorsTold = m_settings.change([&](TGlobals &g) {
        g.UseStartup = false;
        g.HelpLeft = width() + 60;
        g.HelpTop = 10;
        g.HelpHeight = 350;
        g.HelpWidth = 450;
        read = m_settingsStore.readSettings(g, m_executablePath, FormLeft, FormTop, FormHeight,
                                            FormWidth);
    });
    if (read == SettingsStore::Read::FoldersFailed) {
        // The rest of the start-up is skipped.
        m_shownBefore = true;
        return;
    }
    m_fields.setDataDir(m_globals.DataDir);
    if (read == SettingsStore::Read::Done) {
        // A hand-edited or damaged file may hold any numbers: a window the
        // size of 2^31 pixels would take gigabytes and minutes at every start,
        // and be saved again as it is.
        FitToScreens(FormLeft, FormTop, FormWidth, FormHeight, minimumSize());
        // Left and Top are the frame's, as storeGeometry reads them.
        PlaceWindow(this, QPoint(FormLeft, FormTop), QSize(FormWidth, FormHeight));
        KeepTitleOnScreen(this);
    }
    // Where the compositor places the window it may size it too as the
    // window comes up, as a tiling one does: a size it gave is no size of
    // the user's to save. (sway leaves an XWayland window's size alone.)
    ++m_showings;
    m_desktopSize = QSize();
    if (!Platform::programPlacesWindows() && windowHandle()) {
        m_askedSize = size();
        m_sizeUnsettled = true;
        windowHandle()->installEventFilter(this);
    }
    SetUpFavoritesFolder();
    if (!colorsTold)
        ApplyColors();
    // The fields are filled once their fonts are set, so that a long memo is
    // laid out once, not again for bold type.
    m_files->showAtStart(read == SettingsStore::Read::Done, m_shownBefore);
    m_shownBefore = true;
}

void TJotbin1::FormHide()
{
    saveWindowOptions();
    // Out of sight, the typing of the last moments is kept at once, not
    // after the pause: a logout or a kill may well come next.
    m_fields.keepPendingTyping();
}

void TJotbin1::tellRecoveryFailed(const QString &path, const QString &error)
{
    // Told beside the window, where typing goes on; not while the program
    // ends, which tells of it on its own.
    if (m_closing)
        return;
    Dialogs::showNotice(this, QMessageBox::Warning, QApplication::applicationName(),
                        tr("Jotbin could not keep the typing not yet saved in \"%1\" (%2). "
                           "Save it to a clipboard file, or it is lost when Jotbin ends.")
                            .arg(path, error));
}

void TJotbin1::EndSession()
{
    // Ended from outside while it closes (a message of Exit's is up): Exit
    // has kept all there is.
    if (m_closing)
        return;
    m_closing = true;
    keepForLogout();
}

void TJotbin1::keepForLogout()
{
    saveWindowOptions();
    m_fields.saveRecovery();
    LeaveStartup(m_settings);
}

void TJotbin1::FormResize()
{
    const int fieldWidth = width() - 130;
    for (QWidget *field : pasteFields())
        field->resize(fieldWidth, field->height());
    m_ui->Memo1->resize(fieldWidth, height() - 240);
    m_ui->PTShellList1->setGeometry(30, 15, width() - 75, height() - 115);
    layoutDockPanel();
}

void TJotbin1::updateMinimumSize()
{
    // FormResize gives the memo the height past 240 and the fields the width
    // past 130: below that the memo would be gone. The memo keeps a line and
    // its scroll bar, in its type as it is now (bold is taller).
    MemoEdit *memo = m_ui->Memo1;
    const int memoHeight = memo->fontMetrics().lineSpacing() +
                           memo->horizontalScrollBar()->sizeHint().height() +
                           2 * memo->frameWidth() + 2 * int(memo->document()->documentMargin());
    setMinimumSize(130 + MinFieldWidth, 240 + memoHeight);
}

void TJotbin1::FormClose()
{
    saveWindowOptions();
    QString error;
    if (!m_fields.saveRecovery(&error)) {
        Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                             tr("Jotbin could not keep the typing not yet saved in \"%1\" (%2). It "
                                "is lost now that Jotbin ends.")
                                 .arg(m_fields.recoveryPath(), error));
    }
    if (m_globals.RemoveFromStartup)
        StartRemover(this, m_globals, m_executablePath);
}

void TJotbin1::LMDTrayIcon1Click()
{
    setVisible(true);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TJotbin1::Exit1Click()
{
    m_tray->setDisableCloseButton(false);
    close();
}

QWidget *TJotbin1::focusedField() const
{
    // The field that last had the focus in this window: a floating toolbar is
    // a window of its own and takes the focus when it is clicked.
    QWidget *focus = focusWidget();
    for (QWidget *field : pasteFields()) {
        if (field == focus && field->isVisible())
            return field;
    }
    return nullptr;
}

void TJotbin1::Copy1Click()
{
    CopyFromField(focusedField());
}

void TJotbin1::Cut1Click()
{
    CutFromField(focusedField());
}

void TJotbin1::Paste1Click()
{
    PasteIntoField(focusedField());
}

void TJotbin1::LoadClipFile(const QString &fileName)
{
    m_files->openFile(fileName);
}

bool TJotbin1::SaveClipFile(const QString &fileName)
{
    return m_files->saveFile(fileName);
}

void TJotbin1::showCaption()
{
    setWindowTitle(m_fields.isRecovered() ? m_caption + QStringLiteral(" *") : m_caption);
}

void TJotbin1::TOpenBtnClick()
{
    m_files->askAndOpen();
}

void TJotbin1::TSaveBtnClick()
{
    m_files->askAndSave();
}

void TJotbin1::mnuToggle1Click()
{
    // Only what is shown changes: the fields keep their text, the list its folder.
    const bool toFavorites = !FavoritesMode;
    // The keys go with what is shown: to the list, and back to the field
    // that had them, never to a hidden field.
    if (toFavorites)
        m_fieldBeforeFavorites = focusedField();
    for (QWidget *label : allLabels())
        label->setVisible(!toFavorites);
    for (QWidget *field : pasteFields())
        field->setVisible(!toFavorites);
    m_ui->PTShellList1->setVisible(toFavorites);
    FavoritesMode = toFavorites;
    m_togglePicture = toFavorites ? 11 : 10;
    const QIcon picture = ImageList1(m_togglePicture);
    m_ui->mnuToggle1->setIcon(picture);
    m_ui->TTpggleBtn->setIcon(picture);
    m_ui->TUpBtn->setEnabled(toFavorites);
    if (toFavorites)
        m_ui->PTShellList1->setFocus();
    else if (m_fieldBeforeFavorites)
        m_fieldBeforeFavorites->setFocus();
    else
        m_ui->Edit1->setFocus();
}

void TJotbin1::TUpBtnClick()
{
    if (m_ui->PTShellList1->isVisible())
        m_ui->PTShellList1->up(1);
}

void TJotbin1::SetUpFavoritesFolder()
{
    // Without a favourites folder the list shows the desktop.
    const QString favorites = Platform::favoritesDir();
    m_ui->PTShellList1->setFolder(favorites.isEmpty() ? Platform::desktopDir() : favorites);
}

void TJotbin1::ApplyColors()
{
    const TGlobals &g = m_globals;
    ApplySchemeToWindow(this, g);
    ApplySchemeToMenus(AdvMenuOfficeStyler1, g);
    ApplySchemeToToolBar(AdvToolBarOfficeStyler1, g);
    ApplySchemeToShader(m_ui->Frame1, g);
    ApplySchemeToList(m_ui->PTShellList1, g);
    ApplySchemeToLabels(allLabels(), g);
    for (EllipsLabel *label : allLabels())
        label->setTransparent(true);
    ApplySchemeToButtons({m_ui->TTpggleBtn, m_ui->TUpBtn, m_ui->TOpenBtn, m_ui->TSaveBtn,
                          m_ui->TCutBtn, m_ui->TCopyBtn, m_ui->TPasteBtn, m_ui->THelpBtn},
                         g, ButtonMirror::Same);
    // The picture buttons and the menus keep their type.
    ApplyBoldSetting(boldTargets(), g);
    updateMinimumSize();
}

bool TJotbin1::memoLoading() const
{
    return m_ui->Memo1->loading();
}

QList<QWidget *> TJotbin1::pasteFields() const
{
    QList<QWidget *> fields(m_lineFields.begin(), m_lineFields.end());
    fields << m_ui->Memo1;
    return fields;
}

PasteFields::Copied TJotbin1::copyField(int number)
{
    return m_fields.copyField(number, Platform::setClipboardText);
}

void TJotbin1::copyFieldTold(int number)
{
    // Asked for by hand, so told when it did not happen: a Wayland
    // compositor takes a copy only from the program the user works in.
    if (copyField(number) == PasteFields::Copied::Refused)
        Dialogs::showNotice(
            this, QMessageBox::Warning, QApplication::applicationName(),
            tr("Jotbin could not take the clipboard: field %1 was not copied.").arg(number));
}

void TJotbin1::showFromOutside()
{
    if (!bringDialogForward())
        LMDTrayIcon1Click();
}

void TJotbin1::answerOutside(bool toggle, const QByteArray &activationToken,
                             std::function<void(bool)> done)
{
    Platform::useActivationToken(activationToken);
    if (toggle)
        toggleFromOutside();
    else
        showFromOutside();
    // A token not used (the window went to the tray) is no leave for a
    // later request, nor for a program Jotbin starts.
    Platform::useActivationToken({});
    // Sent to the tray, or minimised for want of one.
    if (!isVisible() || isMinimized()) {
        done(true);
        return;
    }
    Platform::whenBroughtForward(this, std::move(done));
}

void TJotbin1::toggleFromOutside()
{
    if (bringDialogForward())
        return;
    // Qt keeps a window hidden with the focus as the focus window and gives
    // no activation when it shows again: the focus window tells too.
    const bool active = isActiveWindow() || QGuiApplication::focusWindow() == windowHandle();
    if (isVisible() && !isMinimized() && active)
        close();
    else
        LMDTrayIcon1Click();
}

bool TJotbin1::bringDialogForward()
{
    QWidget *dialog = m_tray->blockingDialog();
    if (!dialog)
        return false;
    // A window manager minimises a dialog with the window it belongs to.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return true;
}

QList<EllipsLabel *> TJotbin1::allLabels() const
{
    return QList<EllipsLabel *>{m_ui->Label1} + m_fieldLabels;
}

QList<QWidget *> TJotbin1::boldTargets() const
{
    QList<QWidget *> targets{m_ui->PTShellList1};
    targets += pasteFields();
    for (EllipsLabel *label : allLabels())
        targets << label;
    targets += {m_ui->TOpenBtn, m_ui->TSaveBtn,  m_ui->TCutBtn,
                m_ui->TCopyBtn, m_ui->TPasteBtn, m_ui->THelpBtn};
    return targets;
}

void TJotbin1::SetColors1Click()
{
    // The one settings dialog, from its other menu item.
    SetOptions1Click();
}

void TJotbin1::SetOptions1Click()
{
    emit settingsRequested();
}

void TJotbin1::AboutJotbin1Click()
{
    emit aboutRequested();
}

void TJotbin1::THelpBtnClick()
{
    ShowHelpPage(m_globals.HelpDir + QStringLiteral("getting_started_with_jotbin.htm"));
}

void TJotbin1::HelpwithJotbin1Click()
{
    ShowHelpPage(m_globals.HelpDir + QStringLiteral("index.htm"));
}

void TJotbin1::ShowHelpPage(const QString &page)
{
    m_settings.change([&page](TGlobals &g) { g.HelpPage = page; });
    emit helpViewerRequested();
}

void TJotbin1::storeGeometry()
{
    // A maximised window keeps the place it comes back to when restored.
    const QRect place = m_normalPlace.place();
    if (place.size() != m_desktopSize) {
        FormHeight = place.height();
        FormWidth = place.width();
    }
    // Where the compositor places the window, the place read from the
    // options stays: the program never learns where the window stands.
    if (Platform::programPlacesWindows()) {
        FormLeft = place.x();
        FormTop = place.y();
    }
}

void TJotbin1::saveWindowOptions()
{
    storeGeometry();
    m_settingsStore.saveOptions(FormLeft, FormTop, FormHeight, FormWidth);
}

void TJotbin1::layoutDockPanel()
{
    const int top = menuBar() ? menuBar()->geometry().bottom() + 1 : 0;
    const int bottom = centralWidget() ? centralWidget()->geometry().top() : top;
    m_dockPanel->setGeometry(0, top, width(), qMax(0, bottom - top));
}
