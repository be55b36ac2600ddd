#include "jotbin/main/ClipFileCommands.h"

#include "document/ConflictCopies.h"
#include "document/InterruptedSaves.h"
#include "document/PasteFields.h"
#include "document/StartFields.h"
#include "globals/FolderRules.h"
#include "globals/Globals.h"
#include "globals/Settings.h"
#include "platform/Platform.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QTimer>

namespace {

const QString ClipFilter = QStringLiteral("Clipboard Files (*.cpb)");
const QString ClipSuffix = QStringLiteral("cpb");

} // namespace

namespace {

// Long enough for a sync engine's write and rename to be over, short enough
// to seem at once.
constexpr int SettleTime = 300;
// How soon a change to ask about is looked at again while another dialog
// is open.
constexpr int AskAgainTime = 2000;

} // namespace

ClipFileCommands::ClipFileCommands(QWidget *window, PasteFields &fields, Settings &settings)
    : QObject(window), m_window(window), m_fields(fields), m_settings(settings),
      m_watcher(new QFileSystemWatcher(this)), m_settle(new QTimer(this)),
      m_askAgain(new QTimer(this))
{
    // Options.ini keeps the file the fields belong to.
    connect(&fields, &PasteFields::clipFileNameChanged, this, [this](const QString &fileName) {
        m_settings.change([&](TGlobals &g) { g.ClipFileName = fileName; });
        m_keptOver = {};
        watchClipFile();
    });
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleTime);
    connect(m_settle, &QTimer::timeout, this, &ClipFileCommands::checkClipFileOnDisk);
    m_askAgain->setSingleShot(true);
    m_askAgain->setInterval(AskAgainTime);
    connect(m_askAgain, &QTimer::timeout, this, &ClipFileCommands::checkClipFileOnDisk);
    const auto changed = [this] { m_settle->start(); };
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
}

void ClipFileCommands::watchClipFile()
{
    const QString fileName = m_fields.clipFileName();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (fileName.isEmpty()) {
        if (!watched.isEmpty())
            m_watcher->removePaths(watched);
        return;
    }
    const QFileInfo file(fileName);
    QStringList wanted{file.absolutePath()};
    if (file.isFile())
        wanted << file.absoluteFilePath();
    for (const QString &path : watched) {
        if (!wanted.contains(path))
            m_watcher->removePath(path);
    }
    for (const QString &path : std::as_const(wanted)) {
        if (!watched.contains(path))
            m_watcher->addPath(path);
    }
}

void ClipFileCommands::checkClipFileOnDisk()
{
    // The file renamed over the old one is watched anew.
    watchClipFile();
    // Asked already, or a question or a dialog of ours is open: looked at
    // again once it is answered.
    if (m_askingAboutDisk || Dialogs::ended())
        return;
    if (m_fields.clipFileOnDisk() != DiskStamp::Now::Changed) {
        // A sync engine's conflict copy comes beside the file on its own,
        // as the file the other side kept.
        tellConflictCopies();
        return;
    }
    const QString fileName = m_fields.clipFileName();
    const DiskStamp stamp = DiskStamp::of(fileName);
    if (stamp.isNull() || (!m_keptOver.isNull() && stamp.sameBytes(m_keptOver)))
        return;
    // A file that does not read (written by hand, cut short, too big) is
    // left to an Open, which tells why.
    ClipFileError error = ClipFileError::None;
    const std::optional<ClipFileContent> content = ReadClipFile(fileName, &error);
    if (!content)
        return;
    if (!m_fields.isEdited()) {
        m_fields.reloadFile(*content, stamp);
        tellConflictCopies();
        return;
    }
    if (!m_window->isVisible())
        return;
    // Not over another dialog of the window (a Save As, the settings):
    // asked once it is closed.
    if (QApplication::activeModalWidget()) {
        m_askAgain->start();
        return;
    }
    m_askingAboutDisk = true;
    const int answer = Dialogs::askChoice(
        m_window, QApplication::applicationName(),
        tr("\"%1\" was changed on disk by another program, and the fields hold typing not yet "
           "saved.\n\nTake the file's version? Your typing is then kept in a file of its own. "
           "Or keep your typing: a save then asks before it writes over the file.")
            .arg(QDir::toNativeSeparators(fileName)),
        {tr("Take the File's Version"), tr("Keep My Typing")}, 1);
    m_askingAboutDisk = false;
    if (answer < 0 || Dialogs::ended())
        return;
    // Changed again while the question was open: what is taken is what
    // was asked about, and the later change is looked at next.
    if (answer == 0 && m_fields.clipFileName() == fileName && keepUnsavedTyping() &&
        !Dialogs::ended()) {
        m_fields.reloadFile(*content, stamp);
        tellConflictCopies();
    } else if (answer == 1) {
        m_keptOver = stamp;
    }
    m_settle->start();
}

void ClipFileCommands::showAtStart(bool optionsRead, bool shownBefore)
{
    const QString opened = m_settings.record().ClipFileName;
    const bool reopen = optionsRead && (!shownBefore || !m_fields.isEdited());
    // Back from the tray with the fields as the file opened last gave them,
    // and the file as it was: reading and laying it out again changes nothing.
    if (reopen && shownBefore && m_fields.holdsFileAsItIs(opened))
        return;
    // Back with typing, the file changed meanwhile: asked now.
    if (shownBefore && m_recoveryChecked && m_fields.isEdited()) {
        m_settle->start();
        return;
    }
    if (!m_recoveryChecked)
        offerInterruptedSaves();
    // Ended from outside during the question: the fields, and what keeps
    // them, are left for the next start.
    if (Dialogs::ended())
        return;
    // Taken before the file is read: a change while it is read shows next time.
    const DiskStamp stamp = reopen ? DiskStamp::of(opened) : DiskStamp();
    const StartFields start = ReadStartFields(m_settings.record().DataDir, !m_recoveryChecked,
                                              reopen ? opened : QString());
    m_recoveryChecked = true;
    if (start.recoveryDamaged)
        keepDamagedRecovery();
    if (start.source != StartFields::Source::None) {
        m_fields.takeStart(start, stamp);
        // Also when the fields already belonged to that file.
        m_settings.change([&](TGlobals &g) { g.ClipFileName = m_fields.clipFileName(); });
        tellConflictCopies();
    } else if (reopen) {
        tellRefused(opened, start.error, false);
    }
    watchClipFile();
}

void ClipFileCommands::offerInterruptedSaves(const QString &fileName)
{
    const QString dataDir = m_settings.record().DataDir;
    if (dataDir.isEmpty())
        return;
    const QString file = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    for (const InterruptedSave &save : InterruptedSaves(dataDir, file)) {
        const QString path = QDir::toNativeSeparators(save.file);
        const QString backup = QDir::toNativeSeparators(save.backup);
        const bool putBack = Dialogs::askQuestion(
            m_window, QApplication::applicationName(),
            tr("Saving \"%1\" was cut short, and the file may have lost part of what it held. "
               "What it held before that save is kept in \"%2\".\n\nPut that back? No leaves "
               "the file as it is, and the copy where it is.")
                .arg(path, backup));
        // Cut short by the program's end, which is no answer: asked again
        // at the next start.
        if (Dialogs::ended())
            return;
        if (!putBack) {
            EndInPlaceSave(dataDir, save);
            continue;
        }
        QString error;
        if (!PutBackInterruptedSave(dataDir, save, &error))
            tellUser(tr("\"%1\" could not be put back as it was: %2. What it held is still kept "
                        "in \"%3\".")
                         .arg(path, error, backup));
    }
}

void ClipFileCommands::keepDamagedRecovery()
{
    // The typing in it may still be read by hand: kept aside, never deleted.
    const QString path = m_fields.recoveryPath();
    const std::optional<QString> kept = KeepDamagedFile(path);
    const QString text =
        !kept ? tr("Jotbin could not read the typing it kept unsaved in \"%1\", nor move the "
                   "file aside.")
                    .arg(path)
              : tr("Jotbin could not read the typing it kept unsaved in \"%1\". The file is kept "
                   "as \"%2\".")
                    .arg(path, *kept);
    Dialogs::showMessageLater(m_window, QMessageBox::Warning, QApplication::applicationName(),
                              text);
}

void ClipFileCommands::tellUser(const QString &text)
{
    Dialogs::showMessage(m_window, QMessageBox::Warning, QApplication::applicationName(), text);
}

void ClipFileCommands::askAndOpen()
{
    Dialogs::FileRequest request;
    request.title = tr("Open");
    request.folder = m_settings.record().ClipDir;
    request.filter = ClipFilter;
    request.defaultSuffix = ClipSuffix;
    if (const std::optional<QString> file = Dialogs::askForFile(m_window, request))
        openFile(*file);
}

void ClipFileCommands::askAndSave()
{
    Dialogs::FileRequest request;
    request.save = true;
    request.title = tr("Save As");
    request.folder = m_settings.record().ClipDir;
    request.filter = ClipFilter;
    request.defaultSuffix = ClipSuffix;
    if (const std::optional<QString> file = Dialogs::askForFile(m_window, request)) {
        if (saveFile(*file))
            m_fields.rememberRecentFile(*file);
    }
}

bool ClipFileCommands::saveFile(const QString &fileName)
{
    // Never over what another program wrote there since it was read or
    // saved here, unless the user says so.
    if (m_fields.changedUnseen(fileName)) {
        const int answer = Dialogs::askChoice(
            m_window, QApplication::applicationName(),
            tr("\"%1\" was changed on disk by another program since Jotbin read or saved it. "
               "Saving now writes over that change.")
                .arg(QDir::toNativeSeparators(fileName)),
            {tr("Overwrite"), tr("Save As..."), tr("Cancel")}, 2);
        if (answer == 1 && !Dialogs::ended())
            askAndSave();
        if (answer != 0 || Dialogs::ended())
            return false;
    }
    QString error;
    if (m_fields.save(fileName, &error)) {
        m_keptOver = {};
        return true;
    }
    tellUser(tr("The clipboard file \"%1\" could not be saved: %2").arg(fileName, error));
    return false;
}

void ClipFileCommands::openFile(const QString &fileName)
{
    offerInterruptedSaves(fileName);
    if (Dialogs::ended())
        return;
    const DiskStamp stamp = DiskStamp::of(fileName);
    const std::optional<ClipFileContent> content = readContent(fileName, true);
    if (!content)
        return;
    if (m_fields.isEdited() && !keepUnsavedTyping())
        return;
    // The program was ended from outside while it said where the typing is
    // kept: the fields stay as they were kept at the end, typing and all.
    if (Dialogs::ended())
        return;
    m_fields.takeFile(fileName, *content, stamp);
    m_fields.rememberRecentFile(fileName);
    m_keptOver = {};
    watchClipFile();
    tellConflictCopies();
}

void ClipFileCommands::tellConflictCopies()
{
    const QString fileName = m_fields.clipFileName();
    if (fileName.isEmpty())
        return;
    QStringList copies;
    for (const QString &copy : ConflictCopiesBeside(fileName)) {
        if (!m_toldConflicts.contains(copy)) {
            m_toldConflicts.insert(copy);
            copies << QDir::toNativeSeparators(copy);
        }
    }
    if (copies.isEmpty())
        return;
    const QString text =
        tr("Beside \"%1\" lies a copy that a program keeping it in step with another computer "
           "made when both sides changed it at once:\n%2\nJotbin leaves it as it is. Open it to "
           "see what it holds.")
            .arg(QDir::toNativeSeparators(fileName), copies.join(u'\n'));
    Dialogs::showMessageLater(m_window, QMessageBox::Information, QApplication::applicationName(),
                              text);
}

std::optional<ClipFileContent> ClipFileCommands::readContent(const QString &fileName,
                                                             bool tellUnreadable)
{
    ClipFileError error = ClipFileError::None;
    std::optional<ClipFileContent> content = ReadClipFile(fileName, &error);
    if (!content)
        tellRefused(fileName, error, tellUnreadable);
    return content;
}

void ClipFileCommands::tellRefused(const QString &fileName, ClipFileError error,
                                   bool tellUnreadable)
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
    if (!text.isEmpty() && (tellUnreadable || m_refusedFile != fileName)) {
        if (!tellUnreadable)
            m_refusedFile = fileName;
        tellUser(text);
    }
}

bool ClipFileCommands::keepUnsavedTyping()
{
    // A name of its own in the clipboard folder, never over another file.
    QString folder = m_settings.record().ClipDir;
    if (folder.trimmed().isEmpty())
        folder = m_settings.record().DataDir + Platform::pathSeparator() + ClipFolderName;
    const QString stem = folder + Platform::pathSeparator() + QStringLiteral("Unsaved ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss"));
    QString path = stem + QStringLiteral(".cpb");
    QString error;
    // A name of ours, not the user's, and a free one: a file a sync engine
    // brought under it while the copy was written stays as it is, and the
    // copy takes the next name.
    for (int n = 2;; ++n) {
        if (!SettingsFilePresent(path)) {
            if (m_fields.writeCopy(path, &error, Platform::LinkRule::NewOnly)) {
                Dialogs::showMessage(
                    m_window, QMessageBox::Information, QApplication::applicationName(),
                    tr("The typing not yet saved is kept in \"%1\".").arg(path));
                return true;
            }
            if (!SettingsFilePresent(path) || n > 100)
                break;
        }
        path = stem + QStringLiteral(" (%1).cpb").arg(n);
    }
    tellUser(tr("The file was not opened: the typing not yet saved could not be kept in \"%1\": %2")
                 .arg(path, error));
    return false;
}

void ClipFileCommands::fillRecentMenu(QMenu *menu)
{
    menu->clear();
    const QStringList files = m_fields.recentFiles();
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

void ClipFileCommands::openRecentFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName)) {
        m_fields.forgetRecentFile(fileName);
        tellUser(tr("\"%1\" is no longer there. It is taken off the recent files.")
                     .arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    openFile(fileName);
}
