#include "jotbin/channel/Channel.h"

#include "document/PasteFields.h"
#include <QDir>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace Channel {

namespace {

constexpr std::array<std::pair<Command, const char *>, 5> CommandWords{{
    {Command::Show, "show"},
    {Command::Toggle, "toggle"},
    {Command::Copy, "copy"},
    {Command::Print, "print"},
    {Command::Open, "open"},
}};

constexpr char OpenStart[] = "jotbin/1 open ";

// A path's bytes on the line: every byte but the letters, the digits and
// "-._~/" as %XX, so that blanks, line feeds and the rest travel as data.
QByteArray encodedPath(const QString &path)
{
    return path.toUtf8().toPercentEncoding("/");
}

std::optional<QString> decodedPath(QByteArrayView word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain)
            continue;
        const auto hex = [](char h) {
            return (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F') || (h >= 'a' && h <= 'f');
        };
        if (c != '%' || i + 2 >= word.size() || !hex(word[i + 1]) || !hex(word[i + 2]))
            return std::nullopt;
        i += 2;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(word.toByteArray());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8(bytes);
    if (utf8.hasError() || !isOpenPath(path))
        return std::nullopt;
    return path;
}

bool takesField(Command command)
{
    return command == Command::Copy || command == Command::Print;
}

// Words parted by single blanks; an empty word (two blanks, a blank at
// either end) is kept, so that the message is refused.
QList<QByteArrayView> words(QByteArrayView line)
{
    QList<QByteArrayView> result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype blank = line.indexOf(' ', from);
        if (blank < 0) {
            result << line.sliced(from);
            return result;
        }
        result << line.sliced(from, blank - from);
        from = blank + 1;
    }
}

// Plain decimal digits only: no sign, no blank, no leading zero but "0".
std::optional<qsizetype> size(QByteArrayView word)
{
    if (word.isEmpty() || word.size() > 10 || (word.size() > 1 && word.front() == '0'))
        return std::nullopt;
    qsizetype value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool takesToken(Command command)
{
    return command == Command::Show || command == Command::Toggle || command == Command::Open;
}

} // namespace

qsizetype requestLimit(QByteArrayView start)
{
    const QByteArrayView open(OpenStart);
    const qsizetype common = std::min(start.size(), open.size());
    return start.first(common) == open.first(common) ? MaxOpenRequestSize : MaxRequestSize;
}

bool isOpenPath(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.toUtf8().size() > MaxPathSize)
        return false;
    return std::none_of(path.begin(), path.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool isActivationToken(QByteArrayView token)
{
    if (token.isEmpty() || token.size() > MaxTokenSize)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

QByteArray requestBytes(const Request &request)
{
    QByteArray bytes(Version);
    for (const auto &[command, word] : CommandWords) {
        if (command == request.command)
            bytes += QByteArray(" ") + word;
    }
    if (takesField(request.command))
        bytes += ' ' + QByteArray::number(request.field);
    if (request.command == Command::Open)
        bytes += ' ' + encodedPath(request.path);
    if (takesToken(request.command) && isActivationToken(request.activationToken))
        bytes += ' ' + request.activationToken;
    return bytes + '\n';
}

ParsedRequest parseRequest(QByteArrayView line)
{
    const auto refuse = [](const char *reason) {
        return ParsedRequest{std::nullopt, reason};
    };
    const QList<QByteArrayView> parts = words(line);
    if (parts.first() != QByteArrayView(Version))
        return refuse(RefusedVersion);
    if (parts.size() < 2)
        return refuse(RefusedCommand);
    const auto known = std::find_if(CommandWords.begin(), CommandWords.end(),
                                    [&](const auto &entry) { return parts[1] == entry.second; });
    if (known == CommandWords.end())
        return refuse(RefusedCommand);
    Request request;
    request.command = known->first;
    if (request.command == Command::Open) {
        if (parts.size() < 3 || parts.size() > 4)
            return refuse(RefusedArgument);
        const std::optional<QString> path = decodedPath(parts[2]);
        if (!path || (parts.size() == 4 && !isActivationToken(parts[3])))
            return refuse(RefusedArgument);
        request.path = *path;
        if (parts.size() == 4)
            request.activationToken = parts[3].toByteArray();
        return {request, {}};
    }
    if (takesToken(request.command)) {
        if (parts.size() == 3 && isActivationToken(parts[2]))
            request.activationToken = parts[2].toByteArray();
        else if (parts.size() != 2)
            return refuse(RefusedArgument);
        return {request, {}};
    }
    // One digit, a paste field's number.
    if (parts.size() != 3 || parts[2].size() != 1 || !PasteFields::isNumber(parts[2][0] - '0'))
        return refuse(RefusedArgument);
    request.field = parts[2][0] - '0';
    return {request, {}};
}

QByteArray okReply()
{
    return QByteArrayLiteral("OK\n");
}

QByteArray textReply(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > MaxTextSize)
        return refusedReply(RefusedSize);
    return "OK " + QByteArray::number(utf8.size()) + '\n' + utf8;
}

QByteArray refusedReply(QByteArrayView reason)
{
    return "ERR " + reason.toByteArray() + '\n';
}

std::optional<ReplyHead> parseReplyHead(QByteArrayView line)
{
    const QList<QByteArrayView> parts = words(line);
    ReplyHead head;
    if (parts.size() == 1 && parts[0] == "OK") {
        head.ok = true;
        return head;
    }
    if (parts.size() == 2 && parts[0] == "OK") {
        const std::optional<qsizetype> textSize = size(parts[1]);
        if (!textSize || *textSize > MaxTextSize)
            return std::nullopt;
        head.ok = true;
        head.textSize = *textSize;
        return head;
    }
    if (parts.size() == 2 && parts[0] == "ERR" && !parts[1].isEmpty()) {
        head.refusal = parts[1].toByteArray();
        return head;
    }
    return std::nullopt;
}

} // namespace Channel
