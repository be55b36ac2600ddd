#include "unjot/RemoveStartUp.h"

#include "ui_UnjotUp1.h"

#include "globals/FolderRules.h"
#include "globals/Globals.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "widgets/Dialogs.h"
#include "widgets/WindowRole.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShowEvent>
#include <QStyle>

QString StartupCopyPath;

TUnjotUp1::TUnjotUp1(TGlobals &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_ui(new Ui::TUnjotUp1),
      m_executablePath(QCoreApplication::applicationFilePath())
{
    m_ui->setupUi(this);
    ExposeAsWindow(this);
    move(0, 0);
    setWindowIcon(QIcon(QStringLiteral(":/unjot/jotbin" JOTBIN_PICTURE_TYPE)));
    // The gradient shows around the texts.
    m_ui->Label1->setTransparent(true);
    m_ui->Label2->setTransparent(true);
    // A path: its start and the file's name stay in sight.
    m_ui->Label2->setElideMode(Qt::ElideMiddle);
    m_ui->OKBtn->setFocusPolicy(Qt::StrongFocus);
    m_ui->OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Appearance appearance = m_ui->OKBtn->appearance();
    appearance.Color = 0x00EEDBC8;
    appearance.ColorTo = 0x00F6DDC9;
    appearance.ColorHot = 0x00EBFDFF;
    appearance.ColorHotTo = 0x00ACECFF;
    appearance.ColorDown = 0x0076AFF1;
    appearance.ColorDownTo = 0x004190F3;
    m_ui->OKBtn->setAppearance(appearance);
    connect(m_ui->OKBtn, &QAbstractButton::clicked, this, &TUnjotUp1::OKBtnClick);
}

TUnjotUp1::~TUnjotUp1() = default;

void TUnjotUp1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once a run, and before the window appears: the folder is asked first.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TUnjotUp1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_ui->Frame1->setGeometry(rect());
    FormResize();
}

void TUnjotUp1::FormResize()
{
    m_ui->Label2->resize(width() - 80, m_ui->Label2->height());
}

bool TUnjotUp1::insideStartupFolder(const QString &folder) const
{
    const QString startup = QFileInfo(Platform::startupDir()).canonicalFilePath();
    const QString chosen = QFileInfo(folder).canonicalFilePath();
    if (startup.isEmpty() || chosen.isEmpty())
        return false;
    return chosen == startup || chosen.startsWith(startup + QLatin1Char('/'));
}

void TUnjotUp1::FormShow()
{
    TGlobals &g = m_settings;
    // The Options.ini of the Jotbin beside this program, found by Jotbin's
    // own rule: a fixed folder that an earlier version made does not make a
    // portable Jotbin's settings live there.
    const FolderRules rules = SystemFolderRules();
    g.DataDir = DataFolderOf(QDir::toNativeSeparators(m_executablePath), rules);
    const QString options = g.DataDir + Platform::pathSeparator() + OptionsFileName;
    const bool existed = QFileInfo::exists(options);
    m_keepOptions = !LoadOptions(g, FormLeft, FormTop, FormHeight, FormWidth) && existed;

    Dialogs::FileRequest request;
    request.directory = true;
    request.title = QStringLiteral("Click on StartUp Folder");
    request.folder = Platform::startupDir();
    // Only the start-at-login folder or one below it: a folder chosen
    // elsewhere must never make the remover delete a file of that name there.
    for (;;) {
        const std::optional<QString> folder = Dialogs::askForFile(this, request);
        if (!folder)
            break;
        if (insideStartupFolder(*folder)) {
            StartupCopyPath = QDir::toNativeSeparators(QDir::cleanPath(*folder) + u'/' +
                                                       Platform::executableFileName());
            break;
        }
        Dialogs::showMessage(this, QMessageBox::Information, QApplication::applicationName(),
                             tr("\"%1\" is not your start-up folder \"%2\" or a folder inside it. "
                                "Choose the folder Jotbin starts from at login.")
                                 .arg(QDir::toNativeSeparators(*folder), Platform::startupDir()));
    }
    // What OK removes: the start-at-login entry by its real name, beside
    // which a copy of the program an earlier version made goes too.
    const QString entry = Platform::startupEntryFileName();
    m_ui->Label2->setText(
        StartupCopyPath.isEmpty() || entry.isEmpty()
            ? StartupCopyPath
            : QDir::toNativeSeparators(QFileInfo(StartupCopyPath).path() + u'/' + entry));
    m_ui->Label2->resize(m_ui->Label2->width(), 85);
    m_ui->OKBtn->setFocus();
}

void TUnjotUp1::OKBtnClick()
{
    if (StartupCopyPath.isEmpty()) {
        close();
        return;
    }
    const QString chosen = QDir::toNativeSeparators(QFileInfo(StartupCopyPath).path());
    // Held open and checked again now: the folder checked when it was
    // chosen may have been swapped for a link since.
    const Platform::HeldFolder folder(chosen);
    if (!folder.isOpen() || !insideStartupFolder(folder.resolvedPath())) {
        Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                             tr("Nothing was removed: \"%1\" is no longer your start-up folder or "
                                "a folder inside it.")
                                 .arg(chosen));
        close();
        return;
    }
    // The entry, and a copy of the program that an earlier version put
    // there, unless it runs (this Jotbin, started from there, or another);
    // an entry whose program is gone goes all the same.
    QStringList names;
    const QString copy = Platform::executableFileName();
    if (folder.contains(copy) && !folder.isRunning(copy))
        names << copy;
    const QString entry = Platform::startupEntryFileName();
    if (!entry.isEmpty() && folder.contains(entry))
        names << entry;
    if (names.isEmpty()) {
        Dialogs::showMessage(this, QMessageBox::Information, QApplication::applicationName(),
                             tr("There is nothing to remove in \"%1\": Jotbin does not start at "
                                "login from there.")
                                 .arg(chosen));
    }
    for (const QString &name : names) {
        QString error;
        if (!folder.remove(name, &error)) {
            // Still starting at login: say so, and keep the setting as it is.
            Dialogs::showMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                                 tr("\"%1\" could not be removed from \"%2\", so Jotbin still "
                                    "starts at login: %3")
                                     .arg(name, chosen, error));
            close();
            return;
        }
    }
    m_settings.UseStartup = false;
    // A file that stopped at a damaged line is left alone: written from what
    // was read, it would lose the user's folders. Jotbin reads it as off all
    // the same.
    if (!m_keepOptions)
        SaveOptions(m_settings, FormLeft, FormTop, FormHeight, FormWidth);
    close();
}
