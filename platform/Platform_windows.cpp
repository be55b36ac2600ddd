// The Windows side of the platform module. Not built on Linux; it is kept so
// that a Windows build needs this file and nothing else changed.
#include "Platform.h"

#include "Globals.h"

#include <QDir>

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
    if (GetFileAttributesW(reinterpret_cast<LPCWSTR>(copy.utf16())) != INVALID_FILE_ATTRIBUTES)
        return true;
    if (!CopyFileW(reinterpret_cast<LPCWSTR>(executable.utf16()),
                   reinterpret_cast<LPCWSTR>(copy.utf16()), FALSE)) {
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
    const int result =
        SHCreateDirectoryExW(nullptr, reinterpret_cast<LPCWSTR>(path.utf16()), nullptr);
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

} // namespace Platform
