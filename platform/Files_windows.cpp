#include "platform/Files.h"

#include "platform/Win32.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <aclapi.h>
#include <windows.h>

namespace Platform {

using namespace Win32;

QByteArray fileStamp(const QString &path)
{
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known)
        return {};
    const auto number = [](DWORD high, DWORD low) {
        return QByteArray::number((quint64(high) << 32) | low);
    };
    return QByteArray::number(quint64(info.dwVolumeSerialNumber)) + ':' +
           number(info.nFileIndexHigh, info.nFileIndexLow) + ':' +
           number(info.nFileSizeHigh, info.nFileSizeLow) + ':' +
           number(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
}

bool restrictToUser(QFileDevice &, QString *)
{
    // A file takes the access list of its folder, the user's profile: there
    // are no mode bits to narrow.
    return true;
}

bool linksAllowWriting(const QString &path, LinkRule links, QString *error, QString *target)
{
    if (target)
        *target = path;
    const QFileInfo info(path);
    const bool link = info.isSymbolicLink() || info.isJunction();
    if (!info.exists() && !link)
        return true;
    if (links == LinkRule::NewOnly)
        return failWith(error, QStringLiteral("\"%1\" is there already.")
                                   .arg(QDir::toNativeSeparators(path)));
    if (link) {
        if (links == LinkRule::Refuse)
            return failWith(
                error,
                QStringLiteral("\"%1\" is a symbolic link, which Jotbin does not write through.")
                    .arg(QDir::toNativeSeparators(path)));
        // Making a symbolic link takes a right that ordinary accounts lack,
        // so a link among the user's files is the user's own.
        const QString resolved = info.canonicalFilePath();
        if (resolved.isEmpty())
            return failWith(error,
                            QStringLiteral("\"%1\" is a symbolic link that leads to nothing.")
                                .arg(QDir::toNativeSeparators(path)));
        if (target)
            *target = resolved;
        return QFileInfo(resolved).isFile() ||
               failWith(error, QStringLiteral("\"%1\" is not a plain file.")
                                   .arg(QDir::toNativeSeparators(path)));
    }
    if (!info.isFile())
        return failWith(
            error,
            QStringLiteral("\"%1\" is not a plain file.").arg(QDir::toNativeSeparators(path)));
    return true;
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
    return failWith(error, systemMessage(GetLastError()));
}

bool moveToFreeName(const QString &from, const QString &to, QString *error)
{
    if (MoveFileExW(wide(QDir::toNativeSeparators(from)), wide(QDir::toNativeSeparators(to)),
                    MOVEFILE_WRITE_THROUGH))
        return true;
    return failWith(error, systemMessage(GetLastError()));
}

QByteArray fileHash(const QString &path)
{
    // Shared for deleting and renaming too: a program replacing the file
    // while it is read (a sync engine, a save of ours) is never refused.
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    // Whole parts of a fixed size, however the reads come, as on Linux.
    size_t hash = 0;
    QByteArray part(1 << 20, Qt::Uninitialized);
    bool failed = false;
    for (bool end = false; !end && !failed;) {
        qsizetype filled = 0;
        while (filled < part.size()) {
            DWORD n = 0;
            if (!ReadFile(file, part.data() + filled, DWORD(part.size() - filled), &n, nullptr)) {
                failed = true;
                break;
            }
            if (n == 0) {
                end = true;
                break;
            }
            filled += n;
        }
        hash = chainedHash(QByteArrayView(part).first(filled), hash);
    }
    CloseHandle(file);
    if (failed)
        return {};
    return QByteArray::number(quint64(hash), 16);
}

void startWriteBack(QIODevice &)
{
    // Windows writes back on its own schedule; FlushFileBuffers at the end
    // waits for it.
}

bool syncFile(QFileDevice &file, QString *error)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || FlushFileBuffers(handle))
        return true;
    return failWith(error, systemMessage(GetLastError()));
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
    return failWith(error, isOpen() ? systemMessage(GetLastError()) : m_error);
}

} // namespace Platform
