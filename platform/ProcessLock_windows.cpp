#include "platform/ProcessLock.h"

#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Win32.h"

#include <QDir>
#include <QFileInfo>

#include <aclapi.h>
#include <windows.h>

namespace Platform {

using namespace Win32;

// Whether the folder is the user's own, a real folder (no junction or link)
// whose owner is the user running us; error is told why not.
static bool ownFolder(const QString &path, QString *error = nullptr)
{
    const DWORD attributes = GetFileAttributesW(wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failWith(error, systemMessage(GetLastError()));
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return failWith(error, QStringLiteral("\"%1\" is a link, not a folder.").arg(path));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return failWith(error, QStringLiteral("\"%1\" is not a folder.").arg(path));

    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(path), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return failWith(error, systemMessage(GetLastError()));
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
    return mine ||
           failWith(error,
                    QStringLiteral("The folder \"%1\" belongs to another account.").arg(path));
}

bool isPrivateFolder(const QString &path)
{
    return !path.isEmpty() && ownFolder(path);
}

bool peerIsThisUser(qintptr)
{
    // The pipe is made with the user's access list alone (QLocalServer's
    // UserAccessOption): no other account gets as far as connecting.
    return true;
}

void letPeerComeForward(qintptr socket)
{
    ULONG server = 0;
    if (GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(socket), &server))
        AllowSetForegroundWindow(server);
}

bool claimPrivateFolder(const QString &path, QString *error)
{
    if (!folderExists(path) && !createFolder(path, error))
        return false;
    // The access list is the profile's (see createFolder): the owner is what
    // tells a folder planted by someone else.
    return ownFolder(path, error);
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
