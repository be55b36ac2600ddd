// The Windows side of the platform module. Not built on Linux; it is kept so
// that a Windows build needs this file and nothing else changed.
#include "platform/Platform.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <io.h>
#include <iterator>

#include <aclapi.h>
#include <shlobj.h>
#include <windows.h>

namespace Platform {

static QString knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    QString result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        result = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return result;
}

static QString systemMessage(DWORD code)
{
    wchar_t *buffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const QString text = QString::fromWCharArray(buffer).trimmed();
    LocalFree(buffer);
    return text;
}

QChar pathSeparator()
{
    return u'\\';
}

QString startupMarker()
{
    return QStringLiteral("\\Startup");
}

QString fixedDataDir()
{
    return knownFolder(FOLDERID_LocalAppData) + QStringLiteral("\\Jotbin2");
}

QString startupDir()
{
    return knownFolder(FOLDERID_Startup);
}

QString favoritesDir()
{
    const QString favorites = knownFolder(FOLDERID_Favorites);
    return folderExists(favorites) ? favorites : QString();
}

QString desktopDir()
{
    return knownFolder(FOLDERID_Desktop);
}

QString executableFileName()
{
    return QStringLiteral("Jotbin.exe");
}

QString removerFileName()
{
    return QStringLiteral("Unjot.exe");
}

QString launchPath(const QString &program, const QString &)
{
    return program;
}

QString startupRefusal(const QString &)
{
    return {};
}

QByteArray startupEntry(const QString &)
{
    return {};
}

QString startupEntryFileName()
{
    return {};
}

static LPCWSTR wide(const QString &path)
{
    return reinterpret_cast<LPCWSTR>(path.utf16());
}

bool addToStartup(const QString &executable, const QString &folder, QString *error)
{
    // Windows starts a program placed in the Startup folder: the copy is the
    // entry.
    try {
        if (!folderExists(folder))
            createFolder(folder);
    } catch (const FolderError &failure) {
        if (error)
            *error = failure.text();
        return false;
    }
    const QString copy = folder + u'\\' + executableFileName();
    if (GetFileAttributesW(wide(copy)) != INVALID_FILE_ATTRIBUTES)
        return true;
    if (!CopyFileW(wide(executable), wide(copy), FALSE)) {
        if (error)
            *error = systemMessage(GetLastError());
        return false;
    }
    return true;
}

bool removeStartupEntry(const QString &, QString *)
{
    // Windows starts what lies in the Startup folder; the remover deletes
    // the copy itself.
    return true;
}

bool folderExists(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderWritable(const QString &path)
{
    // Program Files is not the user's to write: try a file there.
    const QString probe = path + QStringLiteral("\\.jotbin-write-test");
    const HANDLE file =
        CreateFileW(reinterpret_cast<LPCWSTR>(probe.utf16()), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

void createFolder(const QString &path)
{
    // The folders created under the user's profile inherit its access list,
    // which lets the user (and the system) in and nobody else: nothing to set.
    const int result = SHCreateDirectoryExW(nullptr, wide(path), nullptr);
    if (result != ERROR_SUCCESS && result != ERROR_ALREADY_EXISTS)
        throw FolderError(
            QStringLiteral("Cannot create the folder \"%1\": %2").arg(path, systemMessage(result)));
}

void onEndRequest(QObject *, std::function<void()>)
{
    // Windows ends a GUI program through the end of the session, which the
    // application object reports as a commit-data request; nothing else to
    // watch.
}

// Why the folder is not the user's own, or an empty text when it is: a real
// folder (no junction or link) whose owner is the user running us.
static QString privateFolderProblem(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return systemMessage(GetLastError());
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return QStringLiteral("\"%1\" is a link, not a folder.").arg(path);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return QStringLiteral("\"%1\" is not a folder.").arg(path);

    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(path), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return systemMessage(GetLastError());
    bool mine = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        char buffer[256];
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
            mine = EqualSid(owner, reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid);
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return mine ? QString()
                : QStringLiteral("The folder \"%1\" belongs to another account.").arg(path);
}

bool isPrivateFolder(const QString &path)
{
    return !path.isEmpty() && privateFolderProblem(path).isEmpty();
}

bool peerIsThisUser(qintptr)
{
    // The pipe is made with the user's access list alone (QLocalServer's
    // UserAccessOption): no other account gets as far as connecting.
    return true;
}

bool claimPrivateFolder(const QString &path, QString *error)
{
    try {
        if (!folderExists(path))
            createFolder(path);
    } catch (const FolderError &failure) {
        if (error)
            *error = failure.text();
        return false;
    }
    // The access list is the profile's (see createFolder): the owner is what
    // tells a folder planted by someone else.
    const QString problem = privateFolderProblem(path);
    if (error)
        *error = problem;
    return problem.isEmpty();
}

bool restrictToUser(QFileDevice &, QString *)
{
    // A file takes the access list of its folder, the user's profile: there
    // are no mode bits to narrow.
    return true;
}

QString linkRefusal(const QString &path, LinkRule links, QString *target)
{
    if (target)
        *target = path;
    const QFileInfo info(path);
    const bool link = info.isSymbolicLink() || info.isJunction();
    if (!info.exists() && !link)
        return {};
    if (link) {
        if (links == LinkRule::Refuse)
            return QStringLiteral("\"%1\" is a symbolic link, which Jotbin does not write through.")
                .arg(QDir::toNativeSeparators(path));
        // Making a symbolic link takes a right that ordinary accounts lack,
        // so a link among the user's files is the user's own.
        const QString resolved = info.canonicalFilePath();
        if (resolved.isEmpty())
            return QStringLiteral("\"%1\" is a symbolic link that leads to nothing.")
                .arg(QDir::toNativeSeparators(path));
        if (target)
            *target = resolved;
        return QFileInfo(resolved).isFile() ? QString()
                                            : QStringLiteral("\"%1\" is not a plain file.")
                                                  .arg(QDir::toNativeSeparators(path));
    }
    if (!info.isFile())
        return QStringLiteral("\"%1\" is not a plain file.").arg(QDir::toNativeSeparators(path));
    return {};
}

bool copyMode(QFileDevice &, const QString &, QString *)
{
    // The new file takes the access list of its folder, as the old one did.
    return true;
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (MoveFileExW(wide(QDir::toNativeSeparators(from)), wide(QDir::toNativeSeparators(to)),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (error)
        *error = systemMessage(GetLastError());
    return false;
}

bool syncFile(QFileDevice &file, QString *error)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || FlushFileBuffers(handle))
        return true;
    if (error)
        *error = systemMessage(GetLastError());
    return false;
}

bool syncFolder(const QString &, QString *)
{
    // NTFS journals a rename itself, and a folder cannot be flushed without
    // administrator rights: nothing to do.
    return true;
}

FileRead readRegularFile(const QString &path, qint64 maxSize, QByteArray *content, QString *error)
{
    // Windows has no pipes or devices among the files of a folder; a folder
    // or a link to nothing is what is refused.
    const QFileInfo info(path);
    if (!info.isFile())
        return FileRead::NotAFile;
    if (info.size() > maxSize)
        return FileRead::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return FileRead::Failed;
    }
    const QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize)
        return FileRead::TooLarge;
    *content = bytes;
    return FileRead::Done;
}

HeldFolder::HeldFolder(const QString &path)
{
    // Held without FILE_SHARE_DELETE: while it is open, nobody can rename the
    // folder or put another one in its place.
    const HANDLE folder =
        CreateFileW(wide(path), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        m_error = systemMessage(GetLastError());
    else
        m_handle = reinterpret_cast<qintptr>(folder);
}

HeldFolder::~HeldFolder()
{
    if (isOpen())
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

QString HeldFolder::resolvedPath() const
{
    if (!isOpen())
        return {};
    wchar_t buffer[MAX_PATH * 4];
    const DWORD size = GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(m_handle), buffer,
                                                 DWORD(std::size(buffer)), FILE_NAME_NORMALIZED);
    if (size == 0 || size >= std::size(buffer))
        return {};
    QString path = QString::fromWCharArray(buffer, int(size));
    if (path.startsWith(QStringLiteral("\\\\?\\")))
        path = path.mid(4);
    return path;
}

static bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'\\') && !name.contains(u'/') &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}

bool HeldFolder::contains(const QString &name) const
{
    return isOpen() && plainName(name) &&
           GetFileAttributesW(wide(resolvedPath() + u'\\' + name)) != INVALID_FILE_ATTRIBUTES;
}

bool HeldFolder::isRunning(const QString &) const
{
    // Windows refuses to delete a program while it runs; the removal says so.
    return false;
}

bool HeldFolder::remove(const QString &name, QString *error) const
{
    // The folder cannot move while held, so its resolved path still names it;
    // DeleteFileW removes a link itself, not what it points to.
    if (isOpen() && plainName(name) && DeleteFileW(wide(resolvedPath() + u'\\' + name)))
        return true;
    if (error)
        *error = isOpen() ? systemMessage(GetLastError()) : m_error;
    return false;
}

void releaseFreedMemory()
{
    // The Windows heap gives large freed blocks back by itself.
}

void preferLargePages(void *, qsizetype)
{
    // Large pages need a privilege users do not have.
}

ProcessLock::ProcessLock(const QString &path) : m_path(path) {}

ProcessLock::~ProcessLock()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

ProcessLock::Result ProcessLock::tryLock(int patience)
{
    // Opened with no sharing, the file is the lock: nobody else opens it
    // until this handle is closed, at the latest when the process ends.
    const DWORD started = GetTickCount();
    for (;;) {
        const HANDLE file = CreateFileW(wide(m_path), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            m_handle = reinterpret_cast<qintptr>(file);
            return Result::Taken;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)
            return Result::FolderNotWritable;
        if (error != ERROR_SHARING_VIOLATION)
            return Result::Unusable;
        if (GetTickCount() - started >= DWORD(patience))
            return Result::Held;
        Sleep(10);
    }
}

} // namespace Platform
