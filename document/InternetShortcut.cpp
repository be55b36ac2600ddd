/*
 * Gets the address out of .url and .desktop files, and tells which addresses may be opened without
 * a question. ReadFavoriteFile takes the kind from the file's name, reads the content up to a size
 * limit and has ShortcutAddress parse it by the rules of that kind. Reading an address does not
 * judge its scheme: OpensWithoutAsking does that, as a separate step for the caller.
 */
#include "document/InternetShortcut.h"

#include "globals/SettingsText.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Desktop entries escape a few characters in string values.
QString unescapeDesktopValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash that ends the value has nothing to escape and stays.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Steps over the escaped character too, so that the second of two backslashes does not
        // start an escape of its own.
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
        case u'r':
        case u't':
            // A web address has no room for a line break or a tab.
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            // An unknown escape stays as written, backslash included.
            out += c;
            out += next;
        }
    }
    return out;
}

} // namespace

// An empty result means either no address or a desktop entry of another type; isLink, which may be
// null, tells the two apart.
QString ShortcutAddress(QByteArrayView content, ShortcutKind kind, bool *isLink)
{
    QByteArrayView bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const bool desktop = kind == ShortcutKind::DesktopLink;
    // Section and key names must match exactly in a desktop entry, but in any case in a .url file.
    const Qt::CaseSensitivity keyCase = desktop ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString wantedSection =
        desktop ? QStringLiteral("Desktop Entry") : QStringLiteral("InternetShortcut");

    QString section;
    QString url;
    QString type;
    bool haveUrl = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // CR LF, LF or a CR alone end a line: an address never spans two.
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QString line = DecodeSettingsText(bytes.sliced(start, end - start)).trimmed();
        // Of a CR LF only the CR is stepped over; the LF then yields an empty line, which is
        // skipped below.
        start = end + 1;

        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // Keys before the first section header are passed over as well, section being still empty.
        if (section.compare(wantedSection, keyCase) != 0)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // The first URL key counts, even with an empty value; later ones are ignored.
        if (key.compare(QStringLiteral("URL"), keyCase) == 0 && !haveUrl) {
            // Trimmed again, as an unescaped "\s" can leave a space at either end.
            url = desktop ? unescapeDesktopValue(value).trimmed() : value;
            haveUrl = true;
        } else if (desktop && key == QStringLiteral("Type") && type.isEmpty()) {
            type = value;
        }
    }
    // Decided after the last line, because Type may come after URL.
    const bool link = !desktop || type == QStringLiteral("Link");
    if (isLink)
        *isLink = link;
    return link ? url : QString();
}

bool ShortcutKindOf(const QString &fileName, ShortcutKind &kind)
{
    if (fileName.endsWith(QStringLiteral(".url"), Qt::CaseInsensitive)) {
        kind = ShortcutKind::InternetShortcut;
        return true;
    }
    if (fileName.endsWith(QStringLiteral(".desktop"))) {
        kind = ShortcutKind::DesktopLink;
        return true;
    }
    // Here kind is left as it was, so a caller may use it only after true.
    return false;
}

FavoriteFile ReadFavoriteFile(const QString &path)
{
    FavoriteFile favorite;
    ShortcutKind kind;
    favorite.isShortcut = ShortcutKindOf(path, kind);
    if (!favorite.isShortcut)
        return favorite;
    QByteArray content;
    favorite.read = Platform::readRegularFile(path, MaxShortcutSize, &content, &favorite.error);
    // Anything but a complete read leaves the address empty, with the outcome in read and error.
    if (favorite.read == Platform::FileRead::Done)
        favorite.address = ShortcutAddress(content, kind, &favorite.isLink);
    return favorite;
}

bool OpensWithoutAsking(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    // A mail is only written, not sent, and only with what a person reads
    // in it: fields that attach files or add headers of their own are asked
    // about first.
    if (scheme.compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        const QUrlQuery query(url);
        for (const auto &[field, value] : query.queryItems()) {
            static const QStringList Plain{QStringLiteral("subject"), QStringLiteral("body"),
                                           QStringLiteral("cc"), QStringLiteral("bcc")};
            // One field outside the list is enough to ask; a mailto address with no fields passes.
            if (!Plain.contains(field, Qt::CaseInsensitive))
                return false;
        }
        return true;
    }
    for (const char *safe : {"http", "https", "ftp"}) {
        if (scheme.compare(QLatin1String(safe), Qt::CaseInsensitive) == 0)
            return true;
    }
    // Any other scheme, "file" for one, is asked about.
    return false;
}
