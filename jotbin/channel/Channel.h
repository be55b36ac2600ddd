#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <utility>

// The messages between a later start of the program and the running one, as
// docs/channel.md describes them: one request line, one reply, then the
// running program closes the connection. Qt Core only, so that both ends and
// the tests share one reading of them.
namespace Channel {

// The word every request starts with; another version is refused.
inline constexpr char Version[] = "jotbin/1";

enum class Command { Show, Toggle, Copy, Print, Open };

struct Request
{
    Request() = default;
    Request(Command command, int field = 0, QByteArray activationToken = {}, QString path = {})
        : command(command), field(field), activationToken(std::move(activationToken)),
          path(std::move(path))
    {}

    Command command = Command::Show;
    // Copy and Print: the paste field's number (PasteFields).
    int field = 0;
    // Show, Toggle and Open: the leave to come forward that the desktop
    // gave the later start, when it gave one (isActivationToken).
    QByteArray activationToken;
    // Open: the clipboard file, an absolute path (isOpenPath).
    QString path;

    bool operator==(const Request &other) const
    {
        return command == other.command && field == other.field &&
               activationToken == other.activationToken && path == other.path;
    }
};

// A desktop's activation token is opaque, but never holds a blank or a
// control character, and is never longer than this.
inline constexpr qsizetype MaxTokenSize = 255;
bool isActivationToken(QByteArrayView token);

// A request line, its line feed included, is never longer: anything longer
// is no request of ours and is not read on. An open request carries a path
// of up to MaxPathSize bytes of UTF-8, each written as up to three.
inline constexpr qsizetype MaxRequestSize = 320;
inline constexpr qsizetype MaxPathSize = 4096;
inline constexpr qsizetype MaxOpenRequestSize = MaxRequestSize + 3 * MaxPathSize;
// The longest the request that starts with these bytes may be.
qsizetype requestLimit(QByteArrayView start);
// A path an open request may carry: absolute, at most MaxPathSize bytes of
// UTF-8, no control character.
bool isOpenPath(const QString &path);
// A field's text in a reply is never longer (UTF-8 bytes): the memo holds at
// most 64 Mi characters, 192 MiB of UTF-8, and a client must not be made to
// take more.
inline constexpr qsizetype MaxTextSize = 256 * 1024 * 1024;
// A reply's first line is never longer, its line feed included.
inline constexpr qsizetype MaxReplyLineSize = 64;

// Why a request is refused: the word after "ERR" in the reply.
inline constexpr char RefusedVersion[] = "version";
inline constexpr char RefusedCommand[] = "command";
inline constexpr char RefusedArgument[] = "argument";
inline constexpr char RefusedSize[] = "size";
inline constexpr char RefusedTimeout[] = "timeout";
inline constexpr char RefusedUser[] = "user";
inline constexpr char RefusedBusy[] = "busy";
// A copy of an empty field; a clipboard another program would not let go of.
inline constexpr char RefusedEmpty[] = "empty";
inline constexpr char RefusedClipboard[] = "clipboard";
// Show or toggle, but the desktop did not let the window come forward.
inline constexpr char RefusedActivation[] = "activation";
// Open of a file that is no plain file Jotbin can read.
inline constexpr char RefusedFile[] = "file";

// The request line, its line feed included.
QByteArray requestBytes(const Request &request);

struct ParsedRequest
{
    std::optional<Request> request;
    // When there is no request: one of the Refused words above.
    QByteArray refusal;
};
// Reads one request line, without its line feed.
ParsedRequest parseRequest(QByteArrayView line);

// The replies: done; done with a field's text; refused, with the reason.
QByteArray okReply();
QByteArray textReply(const QString &text);
QByteArray refusedReply(QByteArrayView reason);

struct ReplyHead
{
    bool ok = false;
    // The length of the text that follows the line; -1 for a reply without.
    qsizetype textSize = -1;
    // Why the request was refused, when it was.
    QByteArray refusal;
};
// Reads a reply's first line, without its line feed; nullopt when it is no
// reply of this version.
std::optional<ReplyHead> parseReplyHead(QByteArrayView line);

} // namespace Channel
