#include "jotbin/main/Jotbin.h"

#include "ui_Jotbin1.h"

#include "globals/ClipFile.h"
#include "globals/FolderRules.h"
#include "globals/Globals.h"
#include "globals/RecentFiles.h"
#include "globals/RecoveryFile.h"
#include "globals/SettingsText.h"
#include "globals/StartFields.h"
#include "jotbin/about/About.h"
#include "jotbin/help/ChildWin9.h"
#include "jotbin/main/Pictures.h"
#include "jotbin/setconf/SetConf.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "widgets/ColorValue.h"
#include "widgets/Dialogs.h"
#include "widgets/DockPanel.h"
#include "widgets/EllipsLabel.h"
#include "widgets/FontStyle.h"
#include "widgets/FramePosition.h"
#include "widgets/GlowButton.h"
#include "widgets/MemoEdit.h"
#include "widgets/OfficeStylers.h"
#include "widgets/Shader.h"
#include "widgets/ShellList.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <algorithm>

TJotbin1 *Jotbin1 = nullptr;

namespace {

const QString ClipFilter = QStringLiteral("Clipboard Files (*.cpb)");
const QString ClipSuffix = QStringLiteral("cpb");
// Long enough that typing does not write at every key, short enough that a
// crash a moment later loses nothing.
constexpr int RecoveryPause = 1500;
// How much of the title bar stays on a screen, and its height as long as the
// window manager has not said.
constexpr int TitleReach = 100;
constexpr int TitleGuess = 24;
// The fields' width in the narrowest window.
constexpr int MinFieldWidth = 100;

// Whether a text shows anything: blanks and control characters alone do not.
bool holdsText(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return !c.isSpace() && c.category() != QChar::Other_Control;
    });
}

// The memo's first line that shows anything.
QStringView firstLineWithText(QStringView text)
{
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf(u'\n');
        const QStringView line = end < 0 ? text : text.left(end);
        if (holdsText(line))
            return line;
        text = end < 0 ? QStringView() : text.mid(end + 1);
    }
    return {};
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

int LastCharPos(const QString &text, QChar c)
{
    const qsizetype index = text.lastIndexOf(c);
    return index < 0 ? -1 : int(index) + 1;
}

TJotbin1::TJotbin1(QWidget *parent)
    : QMainWindow(parent), AdvMenuOfficeStyler1(new AdvMenuOfficeStyler(this)),
      AdvToolBarOfficeStyler1(new AdvToolBarOfficeStyler(this)), m_ui(new Ui::TJotbin1),
      m_tray(new TrayIcon(this)), m_dockPanel(new DockPanel(this)),
      m_recoveryTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    // The fields and their labels by their designed names: Edit1, Edit2 and
    // on, then Memo1; Label2 and on in front of them.
    for (int n = 1; n <= ClipLineFieldCount; ++n)
        m_lineFields << findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n));
    for (int n = 2; n <= ClipLineFieldCount + 2; ++n)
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
    m_tray->setIcon(ProgramIcon());
    m_tray->setToolTip(QApplication::applicationName());

    // The program's own pictures at once; the desktop's theme, which takes a
    // while to look through, once the window is up.
    setPictures(OwnPicture);

    // Design colours, until the scheme is applied.
    QPalette design = palette();
    design.setColor(QPalette::Window, ToQColor(TColor(0xFF000005)));
    setPalette(design);

    // What a field holds is bounded as the clipboard files are, so that
    // whatever the fields hold can be saved and opened again.
    for (PasteLineEdit *field : findChildren<PasteLineEdit *>()) {
        field->setMostCharacters(MaxLineFieldLength);
        connect(field, &PasteLineEdit::textRefused, this, [this] {
            tellTextRefused(
                tr("a single-line field holds at most %1 characters").arg(MaxLineFieldLength));
        });
    }
    m_ui->Memo1->setMostCharacters(MaxMemoLength, MaxClipLineLength);
    connect(m_ui->Memo1, &MemoEdit::textRefused, this, [this](MemoEdit::Refusal why) {
        tellTextRefused(
            why == MemoEdit::Refusal::Length
                ? tr("the multi-line field holds at most %1 characters").arg(MaxMemoLength)
                : tr("a line of the multi-line field holds at most %1 characters")
                      .arg(MaxClipLineLength));
    });

    // What was left out of a file of ours (a link someone else put at its
    // name, a folder name a line cannot keep): told once, after whatever is
    // being done now.
    SetRefusedWriteNotice([this](const QString &reason) { warnLater(reason); });

    m_desktopPalette = QGuiApplication::palette().cacheKey();
    applyFieldColors();
    updateMinimumSize();

    // The menu's Cut, Copy and Paste must win inside the fields, which claim
    // those keys for themselves.
    for (QWidget *field : pasteFields())
        field->installEventFilter(this);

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
    connect(m_ui->File1, &QMenu::aboutToShow, this, &TJotbin1::fillRecentMenu);

    // Ctrl+1 to Ctrl+5 copy a field whole from anywhere in the window, the
    // focus left where it is; in favorites mode, as the clipboard commands,
    // they do nothing. A field does not claim these keys for itself.
    for (int n = 1; n <= ClipLineFieldCount + 1; ++n) {
        auto *key =
            new QShortcut(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_0 + n)), this);
        connect(key, &QShortcut::activated, this, [this, n] {
            if (!FavoritesMode)
                copyField(n);
        });
    }

    connect(m_tray, &TrayIcon::clicked, this, &TJotbin1::LMDTrayIcon1Click);
    connect(m_tray, &TrayIcon::doubleClicked, this, &TJotbin1::LMDTrayIcon1Click);
    connect(m_tray->menu(), &QMenu::aboutToShow, this, &TJotbin1::fillTrayMenu);
    // Minimised for want of a tray: saved as a hide would save.
    connect(m_tray, &TrayIcon::closeRedirected, this, [this](bool hidden) {
        if (!hidden)
            FormHide();
    });
    // A logout ends the program as Exit does: the options and the typing are kept.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        storeGeometry();
        saveOptions();
        saveRecovery();
        leaveStartup();
    });

    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(RecoveryPause);
    connect(m_recoveryTimer, &QTimer::timeout, this, [this] { saveRecovery(); });
    for (QLineEdit *edit : m_lineFields)
        connect(edit, &QLineEdit::textChanged, m_recoveryTimer, qOverload<>(&QTimer::start));
    // The lines of a long memo arriving are no typing.
    connect(m_ui->Memo1->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_ui->Memo1->loading())
            m_recoveryTimer->start();
    });

    // A wish to leave start-at-login lasts for the whole run.
    AppGlobals->RemoveFromStartup = false;
}

TJotbin1::~TJotbin1() = default;

void TJotbin1::setPictures(QIcon (*picture)(int))
{
    const std::pair<QAbstractButton *, int> buttons[] = {
        {m_ui->TUpBtn, 11},  {m_ui->TOpenBtn, 7},  {m_ui->TSaveBtn, 8}, {m_ui->TCutBtn, 0},
        {m_ui->TCopyBtn, 1}, {m_ui->TPasteBtn, 2}, {m_ui->THelpBtn, 4},
    };
    // A picture the theme lacks stays as it is.
    for (const auto &[button, index] : buttons) {
        if (const QIcon icon = picture(index); !icon.isNull())
            button->setIcon(icon);
    }
    const std::pair<QAction *, int> actions[] = {
        {m_ui->OpenClipBoardFile1, 7},
        {m_ui->SaveClipboardFile1, 8},
        {m_ui->Exit1, 9},
        {m_ui->Cut1, 0},
        {m_ui->Copy1, 1},
        {m_ui->Paste1, 2},
        {m_ui->SetColors1, 5},
        {m_ui->SetOptions1, 6},
        {m_ui->HelpwithJotbin1, 4},
        {m_ui->AboutJotbin1, 3},
    };
    for (const auto &[action, index] : actions) {
        if (const QIcon icon = picture(index); !icon.isNull())
            action->setIcon(icon);
    }
    if (const QIcon toggle = picture(m_togglePicture); !toggle.isNull()) {
        m_ui->TTpggleBtn->setIcon(toggle);
        m_ui->mnuToggle1->setIcon(toggle);
    }
}

void TJotbin1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The desktop's icon theme is searched once the window is on the screen:
    // the search takes a while, and our own pictures show meanwhile.
    if (!m_picturesFromTheme) {
        m_picturesFromTheme = true;
        windowHandle()->installEventFilter(this);
    }
    // Only a real show: the window system's own events come with a minimise
    // and a restore.
    if (!event->spontaneous()) {
        FormShow();
        if (m_toolBarHidden) {
            m_toolBarHidden = false;
            m_ui->ToolBar1->show();
        }
    }
}

void TJotbin1::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous() && !m_closing) {
        FormHide();
        // A toolbar dragged off the window is a window of its own, which
        // would stay on the desktop and act on the hidden fields.
        if (m_ui->ToolBar1->isFloating() && m_ui->ToolBar1->isVisible()) {
            m_toolBarHidden = true;
            m_ui->ToolBar1->hide();
        }
    }
}

void TJotbin1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    noteNormalGeometry();
}

void TJotbin1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
    noteNormalGeometry();
}

void TJotbin1::noteNormalGeometry()
{
    // The window manager's news of a maximise may come after the new size:
    // looked at once the events at hand are through, and a few notes kept.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        const QRect now(pos(), size());
        if (m_normalGeometries.isEmpty() || m_normalGeometries.constLast() != now) {
            m_normalGeometries << now;
            if (m_normalGeometries.size() > 4)
                m_normalGeometries.removeFirst();
        }
    });
}

void TJotbin1::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    FormClose();
    event->accept();
    // The program ends with its main window, whatever else is open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TJotbin1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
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
    // The paste fields keep their own colours whatever the scheme.
    for (QLineEdit *field : m_lineFields) {
        QPalette p = field->palette();
        p.setColor(QPalette::Base, ToQColor(TColor(0xFF00000F)));
        p.setColor(QPalette::Text, ToQColor(TColor(0xFF000012)));
        field->setPalette(p);
    }
    QPalette memoPalette = m_ui->Memo1->palette();
    memoPalette.setColor(QPalette::Base, ToQColor(TColor(0xFF000014)));
    memoPalette.setColor(QPalette::Text, ToQColor(TColor(0xFF000012)));
    m_ui->Memo1->setPalette(memoPalette);
}

bool TJotbin1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // After the window is drawn for this exposure.
        QTimer::singleShot(0, this, [this] {
            setPictures(ThemePicture);
            // Now framed: the title bar's true size is known.
            keepOnScreen();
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
    AppGlobals->UseStartup = false;
    AppGlobals->HelpLeft = width() + 60;
    AppGlobals->HelpTop = 10;
    AppGlobals->HelpHeight = 350;
    AppGlobals->HelpWidth = 450;
    FavoritesMode = false;

    try {
        ResolveFolders(m_executablePath);
    } catch (const FolderError &error) {
        // Reported once the window is up; the rest of the start-up is skipped.
        const QString text = error.text();
        QMetaObject::invokeMethod(
            this, [text] { Dialogs::ReportError(text); }, Qt::QueuedConnection);
        // Options.ini was never read, so it is not written either: a folder
        // on a stick that is not plugged in must not cost the settings.
        m_optionsUnread = true;
        m_shownBefore = true;
        return;
    }
    m_optionsUnread = false;

    const bool optionsRead = LoadOptions(FormLeft, FormTop, FormHeight, FormWidth);
    if (optionsRead) {
        // Left and Top are the frame's, as storeGeometry reads them.
        PlaceWindow(this, QPoint(FormLeft, FormTop), QSize(FormWidth, FormHeight));
        keepOnScreen();
    } else {
        keepDamagedSettings(OptionsFileName);
    }
    EnsureHelpDir();
    SetDefaultColors();
    if (!LoadColors())
        keepDamagedSettings(ColorsFileName);
    SetUpFavoritesFolder();
    ApplyColors();

    // The fields are filled once their fonts are set, so that a long memo is
    // laid out once, not again for bold type.
    // Typing that an exit, a kill or a crash left unsaved comes back in place
    // of the file opened last, at the first show. Coming back from the tray
    // must not throw away what was typed since the file was last opened or
    // saved.
    const bool reopen = optionsRead && (!m_shownBefore || !fieldsModified());
    // Back from the tray with the fields as the file opened last gave them,
    // and the file as it was: reading and laying it out again changes nothing.
    if (reopen && m_shownBefore && !m_shownStamp.isEmpty() &&
        m_shownFile == AppGlobals->ClipFileName &&
        Platform::fileStamp(m_shownFile) == m_shownStamp)
        return;
    // Taken before the file is read: a change while it is read shows next time.
    const QByteArray stamp = reopen ? Platform::fileStamp(AppGlobals->ClipFileName) : QByteArray();
    const StartFields start = ReadStartFields(AppGlobals->DataDir, !m_recoveryChecked,
                                              reopen ? AppGlobals->ClipFileName : QString());
    m_recoveryChecked = true;
    if (start.recoveryDamaged)
        keepDamagedRecovery();
    if (start.source == StartFields::Source::Recovery)
        restoreRecovery(start);
    else if (start.source == StartFields::Source::ClipFile)
        applyClipFile(start.clipFileName, start.content, stamp);
    else if (reopen)
        tellRefused(AppGlobals->ClipFileName, start.error, false);
    m_shownBefore = true;
}

void TJotbin1::FormHide()
{
    storeGeometry();
    saveOptions();
}

void TJotbin1::saveOptions()
{
    if (!m_optionsUnread)
        SaveOptions(FormLeft, FormTop, FormHeight, FormWidth);
}

void TJotbin1::tellTextRefused(const QString &limit)
{
    Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                         tr("The text was not taken: %1.").arg(limit));
}

void TJotbin1::keepDamagedSettings(const QString &fileName)
{
    const QString path = AppGlobals->DataDir + Platform::pathSeparator() + fileName;
    if (!SettingsFilePresent(path))
        return;
    const QString kept = KeepDamagedFile(path);
    QString text;
    if (kept.isEmpty()) {
        // Still in place: a save would wipe it.
        if (fileName == OptionsFileName)
            m_optionsUnread = true;
        text = tr("Jotbin could not read its settings in \"%1\" and could not move the file "
                  "aside. It is left as it is, and Jotbin does not write over it.")
                   .arg(path);
    } else {
        text = tr("Jotbin could not read its settings in \"%1\". The file is kept as \"%2\", "
                  "and Jotbin goes on with fresh settings.")
                   .arg(path, kept);
    }
    warnLater(text);
}

void TJotbin1::warnLater(const QString &text)
{
    // After whatever is being done now: a start-up, a trip to the tray.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(), text);
        },
        Qt::QueuedConnection);
}

void TJotbin1::keepDamagedRecovery()
{
    // The typing in it may still be read by hand: kept aside, never deleted.
    const QString path = recoveryPath();
    const QString kept = KeepDamagedFile(path);
    const QString text =
        kept.isEmpty()
            ? tr("Jotbin could not read the typing it kept unsaved in \"%1\", nor move the "
                 "file aside.")
                  .arg(path)
            : tr("Jotbin could not read the typing it kept unsaved in \"%1\". The file is kept "
                 "as \"%2\".")
                  .arg(path, kept);
    warnLater(text);
}

void TJotbin1::EndSession()
{
    m_closing = true;
    storeGeometry();
    saveOptions();
    saveRecovery();
    leaveStartup();
}

void TJotbin1::leaveStartup()
{
    // Start at login was switched off and the session ends without Exit,
    // which would start the remover: the entry goes now, or the next login
    // starts Jotbin all the same.
    if (!AppGlobals->RemoveFromStartup)
        return;
    const QString folder = AppGlobals->StartupDir.trimmed().isEmpty() ? Platform::startupDir()
                                                                      : AppGlobals->StartupDir;
    if (Platform::removeStartupEntry(folder, nullptr))
        AppGlobals->RemoveFromStartup = false;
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
    storeGeometry();
    saveOptions();
    QString error;
    if (!saveRecovery(&error)) {
        Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                             tr("Jotbin could not keep the typing not yet saved in \"%1\" (%2). It "
                                "is lost now that Jotbin ends.")
                                 .arg(recoveryPath(), error));
    }
    if (AppGlobals->RemoveFromStartup)
        startRemover();
}

void TJotbin1::startRemover()
{
    const QChar separator = Platform::pathSeparator();
    // Beside the data; beside this program; in the program folder that holds
    // the help pages (an installed program's data folder is elsewhere).
    QStringList folders{AppGlobals->DataDir, QFileInfo(m_executablePath).absolutePath()};
    QString help = AppGlobals->HelpDir;
    if (help.endsWith(separator))
        help.chop(1);
    if (!help.isEmpty())
        folders << QFileInfo(help).absolutePath();
    const QString copy = AppGlobals->StartupDir + separator + Platform::executableFileName();
    if (Platform::startRemover(folders, copy))
        return;
    const QString entry = AppGlobals->StartupDir + separator + Platform::startupEntryFileName();
    Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                         tr("Jotbin could not start %1, the program that removes it from "
                            "start-up. Delete \"%2\" to stop Jotbin starting at login.")
                             .arg(Platform::removerFileName(), entry));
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
    QWidget *field = focusedField();
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (IsBlankText(edit->selectedText()))
            edit->selectAll();
        edit->copy();
    } else if (field == m_ui->Memo1) {
        copyMemo();
    }
}

bool TJotbin1::copyMemo()
{
    MemoEdit *memo = m_ui->Memo1;
    // The selection as it is (line breaks in it are paragraph separators): a
    // document fragment built from a whole big memo takes seconds.
    const QTextCursor cursor = memo->textCursor();
    const bool whole =
        !cursor.hasSelection() || IsBlankText(MemoEdit::plainText(cursor.selectedText()));
    if (whole)
        memo->selectAll();
    if (whole && memo->loading()) {
        // All of it from the text in memory: the lines still to come need
        // not be laid out first.
        QGuiApplication::clipboard()->setText(memo->wholeText());
        return true;
    }
    memo->copy();
    return whole;
}

void TJotbin1::Cut1Click()
{
    QWidget *field = focusedField();
    if (!field)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        Copy1Click();
        if (edit->hasSelectedText())
            edit->del();
        return;
    }
    MemoEdit *memo = m_ui->Memo1;
    const bool whole = copyMemo();
    // The whole memo cut while it arrives: the rest never comes; a part of
    // it waits for the memo to be whole, as typing does.
    if (whole)
        memo->stopLoading();
    else
        memo->finishLoading();
    memo->textCursor().removeSelectedText();
}

void TJotbin1::Paste1Click()
{
    QWidget *field = focusedField();
    if (field == m_ui->Memo1)
        m_ui->Memo1->finishLoading();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->paste();
    else if (field == m_ui->Memo1)
        m_ui->Memo1->paste();
}

void TJotbin1::LoadClipFile(const QString &fileName)
{
    // Read whole before anything changes: a file that cannot be read leaves
    // the fields as they are.
    const QByteArray stamp = Platform::fileStamp(fileName);
    if (const std::optional<ClipFileContent> content = readClipFile(fileName, false))
        applyClipFile(fileName, *content, stamp);
}

std::optional<ClipFileContent> TJotbin1::readClipFile(const QString &fileName, bool tellUnreadable)
{
    ClipFileError error = ClipFileError::None;
    std::optional<ClipFileContent> content = ReadClipFile(fileName, &error);
    if (!content)
        tellRefused(fileName, error, tellUnreadable);
    return content;
}

void TJotbin1::tellRefused(const QString &fileName, ClipFileError error, bool tellUnreadable)
{
    QString text;
    if (error == ClipFileError::TooLarge) {
        text = tr("\"%1\" holds more than %2 characters in its multi-line field, the most "
                  "Jotbin holds. It was not opened.")
                   .arg(fileName)
                   .arg(MaxMemoLength);
    } else if (error == ClipFileError::FieldTooLong) {
        text = tr("\"%1\" holds a single-line field longer than %2 characters, the longest "
                  "Jotbin holds. It was not opened.")
                   .arg(fileName)
                   .arg(MaxLineFieldLength);
    } else if (error == ClipFileError::LineTooLong) {
        text = tr("\"%1\" holds a line longer than %2 characters, the longest Jotbin shows. It "
                  "was not opened.")
                   .arg(fileName)
                   .arg(MaxClipLineLength);
    } else if (tellUnreadable) {
        const QFileInfo info(fileName);
        const QString reason = !info.exists()   ? tr("there is no such file")
                               : info.isDir()   ? tr("it is a folder")
                               : !info.isFile() ? tr("it is not a plain file")
                                                : tr("it could not be read");
        text = tr("Jotbin could not open \"%1\": %2.").arg(fileName, reason);
    }
    // The file opened last, refused again at every trip to the tray, is told
    // of once.
    if (!text.isEmpty() && (tellUnreadable || m_refusedFile != fileName)) {
        if (!tellUnreadable)
            m_refusedFile = fileName;
        Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(), text);
    }
}

void TJotbin1::showContent(const ClipFileContent &content)
{
    for (qsizetype i = 0; i < m_lineFields.size(); ++i)
        m_lineFields[i]->setText(content.fields[i]);
    m_ui->Memo1->setLines(content.memoText);
}

void TJotbin1::applyClipFile(const QString &fileName, const ClipFileContent &content,
                             const QByteArray &stamp)
{
    showContent(content);
    m_shownFile = fileName;
    m_shownStamp = stamp;
    markFieldsSaved();
    dropRecovery();
    AppGlobals->ClipFileName = fileName;
    m_recovered = false;
    m_caption = fileCaption(fileName);
    showCaption();
}

void TJotbin1::showCaption()
{
    setWindowTitle(m_recovered ? m_caption + QStringLiteral(" *") : m_caption);
}

void TJotbin1::openClipFile(const QString &fileName)
{
    const QByteArray stamp = Platform::fileStamp(fileName);
    const std::optional<ClipFileContent> content = readClipFile(fileName, true);
    if (!content)
        return;
    if (fieldsModified() && !keepUnsavedTyping())
        return;
    applyClipFile(fileName, *content, stamp);
    rememberRecentFile(fileName);
}

bool TJotbin1::keepUnsavedTyping()
{
    // A name of its own in the clipboard folder, never over another file.
    QString folder = AppGlobals->ClipDir;
    if (folder.trimmed().isEmpty())
        folder = AppGlobals->DataDir + Platform::pathSeparator() + ClipFolderName;
    const QString stem = folder + Platform::pathSeparator() + QStringLiteral("Unsaved ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss"));
    QString path = stem + QStringLiteral(".cpb");
    for (int n = 2; SettingsFilePresent(path); ++n)
        path = stem + QStringLiteral(" (%1).cpb").arg(n);
    QString error;
    // A name of ours, not the user's: no link but the user's own is followed.
    if (writeClipFile(path, &error, Platform::LinkRule::OwnLink)) {
        Dialogs::showMessage(this, QMessageBox::Information, QApplication::applicationName(),
                             tr("The typing not yet saved is kept in \"%1\".").arg(path));
        return true;
    }
    Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                         tr("The file was not opened: the typing not yet saved could not be kept "
                            "in \"%1\": %2")
                             .arg(path, error));
    return false;
}

ClipFileContent TJotbin1::currentContent() const
{
    // The memo's text as it is, even while its lines are still arriving.
    ClipFileContent content;
    content.fields = lineFieldTexts();
    content.memoText = m_ui->Memo1->wholeText();
    return content;
}

std::array<QString, ClipLineFieldCount> TJotbin1::lineFieldTexts() const
{
    std::array<QString, ClipLineFieldCount> fields;
    for (qsizetype i = 0; i < m_lineFields.size(); ++i)
        fields[i] = m_lineFields[i]->text();
    return fields;
}

void TJotbin1::writeMemo(MemoFileWriter &writer) const
{
    // Line by line from the memo, never the whole text at once.
    m_ui->Memo1->writeText(writer);
}

bool TJotbin1::writeClipFile(const QString &path, QString *errorString,
                             Platform::LinkRule links) const
{
    return WriteClipFile(
        path, lineFieldTexts(), [this](MemoFileWriter &writer) { writeMemo(writer); },
        errorString, links);
}

QString TJotbin1::recoveryPath() const
{
    return RecoveryFilePath(AppGlobals->DataDir);
}

bool TJotbin1::saveRecovery(QString *errorString)
{
    m_recoveryTimer->stop();
    if (!fieldsModified() || !QFileInfo(AppGlobals->DataDir).isDir())
        return true;
    RecoveryContent content;
    static_cast<ClipFileContent &>(content) = currentContent();
    content.clipFileName = AppGlobals->ClipFileName;
    // A failure keeps the last good copy; the next pause tries again.
    QString error;
    if (WriteRecoveryFile(recoveryPath(), content, &error)) {
        m_recoveryFailureTold = false;
        return true;
    }
    if (errorString)
        *errorString = error;
    // Told once, beside the window, until a write works again.
    if (!m_recoveryFailureTold && !m_closing) {
        m_recoveryFailureTold = true;
        Dialogs::showNotice(this, QMessageBox::Warning, QApplication::applicationName(),
                            tr("Jotbin could not keep the typing not yet saved in \"%1\" (%2). "
                               "Save it to a clipboard file, or it is lost when Jotbin ends.")
                                .arg(recoveryPath(), error));
    }
    return false;
}

void TJotbin1::dropRecovery()
{
    m_recoveryTimer->stop();
    if (!AppGlobals->DataDir.isEmpty())
        QFile::remove(recoveryPath());
}

void TJotbin1::restoreRecovery(const StartFields &start)
{
    showContent(start.content);
    m_shownStamp.clear();
    // Still unsaved: kept again at exit, and a trip to the tray keeps it.
    for (QLineEdit *field : m_lineFields)
        field->setModified(true);
    m_ui->Memo1->document()->setModified(true);
    m_recoveryTimer->stop();
    const QString &fileName = start.clipFileName;
    AppGlobals->ClipFileName = fileName;
    if (!fileName.isEmpty())
        m_caption = fileCaption(fileName);
    m_recovered = true;
    showCaption();
}

bool TJotbin1::SaveClipFile(const QString &fileName)
{
    QString error;
    if (!::SaveClipFile(
            fileName, lineFieldTexts(), [this](MemoFileWriter &writer) { writeMemo(writer); },
            AppGlobals->DataDir, &error)) {
        Dialogs::showMessage(
            this, QMessageBox::Warning, QApplication::applicationName(),
            tr("The clipboard file \"%1\" could not be saved: %2").arg(fileName, error));
        return false;
    }
    markFieldsSaved();
    // The fields are now what was saved, which a trip to the tray replaces
    // with the file opened last.
    m_shownStamp.clear();
    dropRecovery();
    if (m_recovered) {
        m_recovered = false;
        showCaption();
    }
    return true;
}

void TJotbin1::TOpenBtnClick()
{
    Dialogs::FileRequest request;
    request.title = tr("Open");
    request.folder = AppGlobals->ClipDir;
    request.filter = ClipFilter;
    request.defaultSuffix = ClipSuffix;
    if (const std::optional<QString> file = Dialogs::askForFile(this, request))
        openClipFile(*file);
}

void TJotbin1::TSaveBtnClick()
{
    Dialogs::FileRequest request;
    request.save = true;
    request.title = tr("Save As");
    request.folder = AppGlobals->ClipDir;
    request.filter = ClipFilter;
    request.defaultSuffix = ClipSuffix;
    if (const std::optional<QString> file = Dialogs::askForFile(this, request)) {
        if (SaveClipFile(*file))
            rememberRecentFile(*file);
    }
}

void TJotbin1::mnuToggle1Click()
{
    // Only what is shown changes: the fields keep their text, the list its folder.
    const bool toFavorites = !FavoritesMode;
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
    const TGlobals &g = *AppGlobals;

    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, ToQColor(g.MainColor));
    windowPalette.setColor(QPalette::WindowText, ToQColor(g.MainTextColor));
    setPalette(windowPalette);

    AdvMenuOfficeStyler *menu = AdvMenuOfficeStyler1;
    menu->Background.Color = g.ToolbarColor;
    menu->Background.ColorTo = g.ToolbarColorTo;
    menu->Font.Color = g.ToolbarTextColor;
    // The menu bar runs the other way round from the menus.
    menu->RootItem.Color = g.ToolbarColorTo;
    menu->RootItem.ColorTo = g.ToolbarColor;
    menu->RootItem.Font.Color = g.ToolbarTextColor;
    menu->Separator.Color = g.ToolbarTextColor;
    menu->Separator.ColorTo = g.ToolbarTextColor;
    menu->IconBar.Color = g.MainColor;
    menu->IconBar.ColorTo = g.MainColorTo;
    menu->apply();

    AdvToolBarOfficeStyler *toolBar = AdvToolBarOfficeStyler1;
    toolBar->Color.Color = g.ToolbarColor;
    toolBar->Color.ColorTo = g.ToolbarColorTo;
    toolBar->DockColor.Color = g.ToolbarColor;
    toolBar->DockColor.ColorTo = g.ToolbarColorTo;
    toolBar->Font.Color = g.ButtonTextColor;
    toolBar->apply();

    Shader *frame = m_ui->Frame1;
    frame->FromColor = g.MainColor;
    frame->ToColor = g.MainColorTo;
    frame->FromColorMirror = g.MainColorTo;
    frame->ToColorMirror = g.MainColor;
    frame->setFontColor(g.MainTextColor);
    frame->update();

    QPalette listPalette = m_ui->PTShellList1->palette();
    listPalette.setColor(QPalette::Base, ToQColor(g.ListColor));
    listPalette.setColor(QPalette::Text, ToQColor(g.ListTextColor));
    m_ui->PTShellList1->setPalette(listPalette);

    for (EllipsLabel *label : allLabels()) {
        label->setFontColor(g.MainTextColor);
        label->setTransparent(true);
    }

    for (GlowButton *button : {m_ui->TTpggleBtn, m_ui->TUpBtn, m_ui->TOpenBtn, m_ui->TSaveBtn,
                               m_ui->TCutBtn, m_ui->TCopyBtn, m_ui->TPasteBtn, m_ui->THelpBtn}) {
        Appearance appearance = button->appearance();
        appearance.Color = g.ButtonColor;
        appearance.ColorTo = g.ButtonColorTo;
        appearance.ColorMirror = g.ButtonColor;
        appearance.ColorMirrorTo = g.ButtonColorTo;
        button->setAppearance(appearance);
        button->setFontColor(g.ButtonTextColor);
    }

    // Bold alone, or no style at all; the picture buttons and the menus keep
    // their type.
    for (QWidget *widget : boldTargets())
        SetBoldOnly(widget, g.BoldText);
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

QString TJotbin1::fieldText(int number) const
{
    if (number >= 1 && number <= m_lineFields.size())
        return m_lineFields.at(number - 1)->text();
    if (number == m_lineFields.size() + 1)
        return m_ui->Memo1->wholeText();
    return {};
}

TJotbin1::Copied TJotbin1::copyField(int number)
{
    const QString text = fieldText(number);
    if (text.isEmpty())
        return Copied::Empty;
    return Platform::setClipboardText(text) ? Copied::Yes : Copied::Refused;
}

void TJotbin1::showFromOutside()
{
    if (!bringDialogForward())
        LMDTrayIcon1Click();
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

void TJotbin1::fillTrayMenu()
{
    QMenu *menu = m_tray->menu();
    menu->clear();
    connect(menu->addAction(tr("Show Jotbin")), &QAction::triggered, this,
            &TJotbin1::showFromOutside);
    menu->addSeparator();
    bool anyText = false;
    for (int n = 1; n <= ClipLineFieldCount + 1; ++n) {
        const QString text = fieldText(n);
        const QStringView shown = n > ClipLineFieldCount ? firstLineWithText(text) : text;
        if (!holdsText(shown))
            continue;
        anyText = true;
        connect(menu->addAction(TrayMenuLabel(n, shown)), &QAction::triggered, this,
                [this, n] { copyField(n); });
    }
    if (!anyText)
        menu->addAction(tr("(all fields empty)"))->setEnabled(false);
    menu->addSeparator();
    // Nothing ends the window under one of its dialogs.
    QAction *exit = menu->addAction(tr("Exit"));
    exit->setEnabled(!m_tray->blockingDialog());
    connect(exit, &QAction::triggered, this, [this] {
        if (!m_tray->blockingDialog())
            Exit1Click();
    });
}

QString TJotbin1::recentFilesPath() const
{
    return AppGlobals->DataDir + Platform::pathSeparator() + RecentFilesFileName;
}

void TJotbin1::fillRecentMenu()
{
    QMenu *menu = m_ui->OpenRecent1;
    menu->clear();
    const QStringList files =
        AppGlobals->DataDir.isEmpty() ? QStringList() : ReadRecentFiles(recentFilesPath());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        const QString path = QDir::toNativeSeparators(file);
        QString shown = menu->fontMetrics().elidedText(path, Qt::ElideMiddle, 400);
        shown.replace(u'&', QStringLiteral("&&"));
        QAction *item =
            menu->addAction(QStringLiteral("&%1 %2").arg(QString::number(i + 1), shown));
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, file] { openRecentFile(file); });
    }
    menu->menuAction()->setEnabled(!files.isEmpty());
}

void TJotbin1::openRecentFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName)) {
        forgetRecentFile(fileName);
        Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                             tr("\"%1\" is no longer there. It is taken off the recent files.")
                                 .arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    openClipFile(fileName);
}

void TJotbin1::rememberRecentFile(const QString &fileName)
{
    changeRecentFiles(WithRecentFile, QFileInfo(fileName).absoluteFilePath());
}

void TJotbin1::forgetRecentFile(const QString &fileName)
{
    changeRecentFiles(WithoutRecentFile, fileName);
}

void TJotbin1::changeRecentFiles(QStringList (*change)(const QStringList &, const QString &),
                                 const QString &fileName)
{
    // A data folder that failed gets nothing written; a list that cannot be
    // written keeps what it held.
    if (!QFileInfo(AppGlobals->DataDir).isDir())
        return;
    const QStringList before = ReadRecentFiles(recentFilesPath());
    const QStringList after = change(before, fileName);
    if (after != before)
        WriteRecentFiles(recentFilesPath(), after);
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
    showSettings();
}

void TJotbin1::SetOptions1Click()
{
    showSettings();
}

void TJotbin1::showSettings()
{
    if (!SetConf1 && m_makeSettings)
        m_makeSettings();
    if (SetConf1)
        SetConf1->exec();
}

void TJotbin1::AboutJotbin1Click()
{
    if (!About1 && m_makeAbout)
        m_makeAbout();
    if (About1) {
        About1->show();
        About1->raise();
    }
}

void TJotbin1::THelpBtnClick()
{
    ShowHelpPage(AppGlobals->HelpDir + QStringLiteral("getting_started_with_jotbin.htm"));
}

void TJotbin1::HelpwithJotbin1Click()
{
    ShowHelpPage(AppGlobals->HelpDir + QStringLiteral("index.htm"));
}

void TJotbin1::listenTo(TSetConf1 *settings)
{
    connect(settings, &TSetConf1::colorsApplied, this, &TJotbin1::ApplyColors);
    connect(settings, &TSetConf1::helpRequested, this, &TJotbin1::ShowHelpPage);
}

void TJotbin1::listenTo(TAbout1 *about)
{
    connect(about, &TAbout1::helpRequested, this, &TJotbin1::ShowHelpPage);
}

void TJotbin1::ShowHelpPage(const QString &page)
{
    AppGlobals->HelpPage = page;
    QWidget *viewer = AppGlobals->HelpOpen ? OpenHelpViewer() : nullptr;
    if (viewer) {
        viewer->show();
        viewer->raise();
        viewer->activateWindow();
    } else {
        CreateHelpViewer();
    }
}

bool TJotbin1::fieldsModified() const
{
    return m_ui->Memo1->document()->isModified() ||
           std::any_of(m_lineFields.begin(), m_lineFields.end(),
                       [](const QLineEdit *field) { return field->isModified(); });
}

void TJotbin1::markFieldsSaved()
{
    for (QLineEdit *edit : m_lineFields)
        edit->setModified(false);
    m_ui->Memo1->document()->setModified(false);
}

void TJotbin1::storeGeometry()
{
    // A maximised window keeps the place it comes back to when restored.
    QRect geometry(pos(), size());
    // A note taken while the window manager's news of a maximise or a
    // restore was still on its way can hold the maximised size: passed over.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        for (auto note = m_normalGeometries.crbegin(); note != m_normalGeometries.crend(); ++note) {
            if (note->size() != size()) {
                geometry = *note;
                break;
            }
        }
    }
    FormHeight = geometry.height();
    FormWidth = geometry.width();
    FormLeft = geometry.x();
    FormTop = geometry.y();
}

void TJotbin1::keepOnScreen()
{
    // The title bar stays within reach, on a screen that shrank or is gone:
    // its middle (TitleReach pixels of it, all of it when narrower) on one
    // screen. The window moves by the least that does it; one that is within
    // reach stays exactly where it is.
    const QRect frame(pos(), frameGeometry().size());
    // Before the window manager has framed the window its title bar's height
    // is not known yet.
    const int titleHeight = qMax(geometry().top() - frameGeometry().top(), TitleGuess);
    const int reach = qMin(TitleReach, frame.width());
    const QRect title(frame.left() + (frame.width() - reach) / 2, frame.top(), reach, titleHeight);
    const auto shift = [](int from, int to, int low, int high) {
        return from < low ? low - from : to > high ? high - to : 0;
    };
    std::optional<QPoint> least;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (area.width() < title.width() || area.height() < title.height())
            continue;
        const QPoint move(shift(title.left(), title.right(), area.left(), area.right()),
                          shift(title.top(), title.bottom(), area.top(), area.bottom()));
        if (!least || move.manhattanLength() < least->manhattanLength())
            least = move;
    }
    if (least && !least->isNull())
        PlaceWindow(this, pos() + *least, size());
}

void TJotbin1::layoutDockPanel()
{
    const int top = menuBar() ? menuBar()->geometry().bottom() + 1 : 0;
    const int bottom = centralWidget() ? centralWidget()->geometry().top() : top;
    m_dockPanel->setGeometry(0, top, width(), qMax(0, bottom - top));
}
