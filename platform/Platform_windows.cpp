// The Windows side of the platform module.
#include "platform/Platform.h"

#include "platform/Files.h"
#include "platform/Win32.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iterator>

#include <aclapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <string>

namespace Platform {

using namespace Win32;

static QString knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    QString result;
    // Named even when it is not there (yet): the callers say what a folder
    // that is missing means.
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        result = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return result;
}

QChar pathSeparator()
{
    return u'\\';
}

Qt::CaseSensitivity nameCase()
{
    return Qt::CaseInsensitive;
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

QString cacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString shortSocketFolder()
{
    // Never needed: a pipe's name has room for any path.
    return cacheDir() + QStringLiteral("\\jotbin");
}

QString favoritesDir()
{
    const QString favorites = knownFolder(FOLDERID_Favorites);
    return folderExists(favorites) ? favorites : QString();
}

QString desktopDir()
{
    const QString desktop = knownFolder(FOLDERID_Desktop);
    return folderExists(desktop) ? desktop : knownFolder(FOLDERID_Profile);
}

QString executableFileName()
{
    return QStringLiteral("Jotbin.exe");
}

QString removerFileName()
{
    return QStringLiteral("Unjot.exe");
}

QStringList commandLineArguments(int argc, char *argv[])
{
    int count = 0;
    LPWSTR *words = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    if (!words) {
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return arguments;
    }
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(words[i]);
    LocalFree(words);
    return arguments;
}

QString programPath()
{
    // Long paths too: the buffer grows until the name fits.
    for (DWORD size = MAX_PATH;; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0)
            return {};
        if (length < size)
            return QDir::fromNativeSeparators(
                QString::fromWCharArray(buffer.data(), int(length)));
        if (size >= 32768)
            return {};
    }
}

QString launchPath(const QString &program, const QString &)
{
    return program;
}

bool startableAtLogin(const QString &, QString *)
{
    return true;
}

QByteArray startupEntry(const QString &)
{
    // The entry is a shortcut, made by the shell (see addToStartup).
    return {};
}

QString startupEntryFileName()
{
    return QStringLiteral("Jotbin.lnk");
}

namespace {

// COM for the calling thread while it lives; Qt's GUI thread has it already,
// in which case this only counts along.
class ComScope
{
public:
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// A COM interface pointer, released when it goes.
template <typename Interface> class ComPointer
{
public:
    ComPointer() = default;
    ~ComPointer()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    ComPointer(const ComPointer &) = delete;
    ComPointer &operator=(const ComPointer &) = delete;
    Interface *operator->() const { return m_pointer; }
    void **outVoid() { return reinterpret_cast<void **>(&m_pointer); }

private:
    Interface *m_pointer = nullptr;
};

QString comMessage(HRESULT result)
{
    return systemMessage(DWORD(HRESULT_CODE(result)));
}

// The program a shortcut starts, or an empty text when the file is no
// shortcut the shell can read.
QString shortcutTarget(const QString &path)
{
    ComPointer<IShellLinkW> link;
    ComPointer<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.outVoid())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.outVoid())) ||
        FAILED(file->Load(wide(QDir::toNativeSeparators(path)), STGM_READ)))
        return {};
    wchar_t target[MAX_PATH * 4];
    if (FAILED(link->GetPath(target, int(std::size(target)), nullptr, SLGP_RAWPATH)))
        return {};
    return QString::fromWCharArray(target);
}

bool sameFile(const QString &one, const QString &other)
{
    const QString a = QFileInfo(one).canonicalFilePath();
    return !a.isEmpty() &&
           a.compare(QFileInfo(other).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

// Writes a shortcut that starts the program, in one step: the shell saves it
// under a new name beside the entry, which is then renamed over the entry.
bool writeShortcut(const QString &program, const QString &entry, QString *error)
{
    const auto fail = [error](const QString &why) {
        return failWith(error, why);
    };
    ComPointer<IShellLinkW> link;
    ComPointer<IPersistFile> file;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, link.outVoid());
    if (FAILED(result))
        return fail(comMessage(result));
    const QString native = QDir::toNativeSeparators(QFileInfo(program).absoluteFilePath());
    link->SetPath(wide(native));
    link->SetWorkingDirectory(wide(QDir::toNativeSeparators(QFileInfo(program).absolutePath())));
    link->SetDescription(L"Keeps reusable pieces of text at hand for copy and paste");
    link->SetIconLocation(wide(native), 0);
    result = link->QueryInterface(IID_IPersistFile, file.outVoid());
    if (FAILED(result))
        return fail(comMessage(result));
    // A fresh name of our own, made here and now, so that nobody had a link
    // waiting under it; closed when the object goes (a temporary file's
    // close() keeps it open), for the shell to write.
    QString saved;
    {
        QTemporaryFile fresh(QFileInfo(entry).absolutePath() +
                             QStringLiteral("/Jotbin-XXXXXX.lnk"));
        if (!fresh.open())
            return fail(fresh.errorString());
        fresh.setAutoRemove(false);
        saved = fresh.fileName();
    }
    result = file->Save(wide(QDir::toNativeSeparators(saved)), TRUE);
    if (FAILED(result) || !replaceFile(saved, entry, error)) {
        QFile::remove(saved);
        return FAILED(result) ? fail(comMessage(result)) : false;
    }
    return true;
}

} // namespace

bool addToStartup(const QString &program, const QString &folder, QString *error)
{
    // The Startup folder runs what lies in it: a shortcut to this very
    // program, so that the settings stay beside it and an upgrade reaches
    // what starts at login.
    if (!folderExists(folder) && !createFolder(folder, error))
        return false;
    // A link or anything but a plain file at the entry's name was put there
    // by someone: it is left alone, and nothing is written through it.
    const QString entry =
        QDir::fromNativeSeparators(folder) + QStringLiteral("/") + startupEntryFileName();
    if (!linksAllowWriting(entry, LinkRule::Refuse, error))
        return false;
    const ComScope com;
    if (!com.usable()) {
        return failWith(error, QStringLiteral("The shell's shortcuts cannot be used here."));
    }
    // One that already starts this program is left as it is; one that starts
    // another (a build moved away) is replaced.
    if (QFileInfo(entry).isFile() && sameFile(shortcutTarget(entry), program))
        return true;
    return writeShortcut(program, entry, error);
}

bool removeStartupEntry(const QString &folder, QString *error)
{
    // DeleteFileW removes a link itself, never what it leads to.
    const QString entry = QDir::toNativeSeparators(folder) + u'\\' + startupEntryFileName();
    if (DeleteFileW(wide(entry)))
        return true;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return true;
    return failWith(error, systemMessage(code));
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

bool createFolder(const QString &path, QString *error)
{
    const auto fail = [&path, error](int code) {
        return failWith(error, QStringLiteral("Cannot create the folder \"%1\": %2")
                                   .arg(path, systemMessage(DWORD(code))));
    };
    // The folders created under the user's profile inherit its access list,
    // which lets the user (and the system) in and nobody else: nothing to set.
    // The shell takes backslashes only, and a full path.
    const QString native =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const int result = SHCreateDirectoryExW(nullptr, wide(native), nullptr);
    if (result != ERROR_SUCCESS && result != ERROR_ALREADY_EXISTS)
        return fail(result);
    // "Already there" is also said of a file of that name.
    return folderExists(native) || fail(ERROR_DIRECTORY);
}

void prepareCommandOutput()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // Started from a console with its output not redirected, a GUI program
    // has no standard handles: it writes to its caller's console.
    const auto missing = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    if ((missing(STD_OUTPUT_HANDLE) || missing(STD_ERROR_HANDLE)) &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (missing(STD_OUTPUT_HANDLE) || _fileno(stdout) < 0)
            std::freopen("CONOUT$", "w", stdout);
        if (missing(STD_ERROR_HANDLE) || _fileno(stderr) < 0)
            std::freopen("CONOUT$", "w", stderr);
    }
    // A field goes out byte for byte, as on every system: text mode would
    // turn each LF into CR LF.
    if (_fileno(stdout) >= 0)
        _setmode(_fileno(stdout), _O_BINARY);
    if (_fileno(stderr) >= 0)
        _setmode(_fileno(stderr), _O_BINARY);
}

namespace {

// Windows tells each top-level window that the session ends (WM_ENDSESSION,
// once no program refused the logout at WM_QUERYENDSESSION) and may end the
// program any moment after the answer; an installer that has programs close
// (ENDSESSION_CLOSEAPP) waits for the program to end by itself. Qt's own
// answer is a quit, which asks the windows to close first, and the tray
// turns the main window's close into a hide: the program ends here instead,
// as on any other end request, whatever dialog is open.
// The setup and the uninstaller end a running Jotbin as a logout does, so
// that its typing is kept: they find it by a hidden window of this class,
// the user's own on their desktop, and send it WM_ENDSESSION.
constexpr wchar_t SessionEndClass[] = L"Jotbin.SessionEnd";

class SessionEndWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    SessionEndWatch(QObject *context, std::function<void()> handler)
        : QObject(context), m_handler(std::move(handler))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &SessionEndWatch::windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = SessionEndClass;
        RegisterClassW(&windowClass);
        // Never shown; a top-level window, so that FindWindow finds it.
        m_window = CreateWindowExW(0, SessionEndClass, L"Jotbin", WS_POPUP, 0, 0, 0, 0, nullptr,
                                   nullptr, windowClass.hInstance, nullptr);
        if (m_window)
            SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~SessionEndWatch() override
    {
        if (m_window)
            DestroyWindow(m_window);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        // wParam false: the logout was called off after all.
        if (type != "windows_generic_MSG" || msg->message != WM_ENDSESSION || !msg->wParam)
            return false;
        tell();
        // Answered: Qt's quit is not needed.
        *result = 0;
        return true;
    }

private:
    // Once, though every window is told.
    void tell()
    {
        if (!m_told) {
            m_told = true;
            m_handler();
        }
    }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Sent from another program, it comes here without the event loop.
        if (message == WM_ENDSESSION && wParam) {
            auto *watch =
                reinterpret_cast<SessionEndWatch *>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (watch)
                QMetaObject::invokeMethod(
                    watch, [watch] { watch->tell(); }, Qt::QueuedConnection);
            return 0;
        }
        if (message == WM_QUERYENDSESSION)
            return TRUE;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    std::function<void()> m_handler;
    HWND m_window = nullptr;
    bool m_told = false;
};

} // namespace

void onEndRequest(QObject *context, std::function<void()> handler)
{
    new SessionEndWatch(context, std::move(handler));
}

void protectToolkitSettings()
{
    // The toolkit keeps them under HKEY_CURRENT_USER, the user's alone.
}

void releaseFreedMemory()
{
    // The Windows heap gives large freed blocks back by itself.
}

void preferLargePages(void *, qsizetype)
{
    // Large pages need a privilege users do not have.
}

QByteArray takeActivationToken()
{
    return {};
}

} // namespace Platform
