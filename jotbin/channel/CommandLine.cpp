/*
 * Turns the arguments of a start into one CommandLine value and makes the help and version texts,
 * printing nothing and ending nothing itself. Parsing and help fill their parsers from the same
 * Options, so the help cannot list an option that parsing does not know. ParseCommandLine goes
 * through its checks in a fixed order and returns at the first that settles the outcome: parser
 * errors, help, version, a file, then a command.
 */
#include "jotbin/channel/CommandLine.h"

#include "document/PasteFields.h"
#include "jotbin/channel/Channel.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// Also the memo's number in the help text. fieldNumber reads a single digit, so a count above 9
// would leave the higher fields out of reach.
constexpr int FieldCount = PasteFields::Count;

struct Options
{
    QCommandLineOption show{QStringLiteral("show"),
                            QStringLiteral("Show the window of the running Jotbin (or start it).")};
    QCommandLineOption toggle{
        QStringLiteral("toggle"),
        QStringLiteral("Show the window, or hide it to the tray when it is shown and active.")};
    // The last argument names a value, which makes the option take one: without it, the 3 of
    // "--copy 3" would count as a file to open.
    QCommandLineOption copy{QStringLiteral("copy"),
                            QStringLiteral("Put field N (1 to %1, %1 is the memo) on the clipboard "
                                           "without showing the window.")
                                .arg(FieldCount),
                            QStringLiteral("N")};
    QCommandLineOption print{
        QStringLiteral("print"),
        QStringLiteral("Write field N (1 to %1) to standard output.").arg(FieldCount),
        QStringLiteral("N")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Show the version and end.")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.addOptions({show, toggle, copy, print, help, version});
        // What the windowing part of Qt takes for itself (a session manager
        // restarts the program with -session) passes, unlisted.
        for (const char *name :
             {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "session",
              "style", "stylesheet", "qwindowgeometry", "qwindowicon", "qwindowtitle"}) {
            // The value name makes the option swallow the argument after it; otherwise the id in
            // "-session id" would be taken for a file.
            QCommandLineOption option(QString::fromLatin1(name), QString(),
                                      QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        // These take no value: given one, they would swallow a file or command that follows.
        for (const char *name : {"reverse", "nograb", "dograb", "sync"}) {
            QCommandLineOption option(QString::fromLatin1(name));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        // Qt's own spell their long names with one dash.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    }
};

// One digit, a paste field's number: "02", " 2" and "2.0" are none.
int fieldNumber(const QString &text)
{
    // The size is checked first, so an empty text is never indexed. 0 can stand for "no field"
    // because the numbers start at 1.
    if (text.size() != 1 || !PasteFields::isNumber(text[0].unicode() - u'0'))
        return 0;
    return text[0].unicode() - u'0';
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    // Fields set earlier stay as they are: a refused path is still in line.file, so action has to
    // be looked at first.
    const auto fail = [&line](const QString &error) {
        line.action = CommandLine::Action::Error;
        line.error = error;
        return line;
    };

    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    // parse() only reports an error, where process() would print it and exit. An unknown option
    // fails here even beside --help.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Help and version win over whatever else parsed: "--help --copy x" shows the help, and x is
    // never checked.
    if (parser.isSet(options.help)) {
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (parser.isSet(options.version)) {
        line.action = CommandLine::Action::Version;
        return line;
    }
    // One clipboard file, given alone: as a file manager opens it.
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("Unexpected argument \"%1\".").arg(files.at(1)));

    // One command a start; a command given twice is two as well.
    const QStringList commandNames = options.show.names() + options.toggle.names() +
                                     options.copy.names() + options.print.names();
    // optionNames() lists a name once for each time it was given, so "--copy 1 --copy 2" counts 2,
    // while isSet() would see one option. The toolkit's options are not counted.
    qsizetype commands = 0;
    for (const QString &name : parser.optionNames())
        commands += commandNames.contains(name);
    if (commands > 1)
        return fail(QStringLiteral("Give only one of --show, --toggle, --copy and --print."));
    if (!files.isEmpty()) {
        if (commands > 0)
            return fail(QStringLiteral("A file to open is given alone, without --show, "
                                       "--toggle, --copy or --print."));
        const QString file = files.first();
        if (file.isEmpty())
            return fail(QStringLiteral("The file to open has no name."));
        // Resolved against this start's working folder, which the running Jotbin need not share:
        // "../a.cpb" given in /data/notes becomes /data/a.cpb. The file need not exist for this.
        line.file = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        if (!Channel::isOpenPath(line.file))
            return fail(QStringLiteral("\"%1\" is not a path Jotbin can open.").arg(file));
        line.action = CommandLine::Action::Open;
        return line;
    }

    if (parser.isSet(options.show)) {
        line.action = CommandLine::Action::Show;
    } else if (parser.isSet(options.toggle)) {
        line.action = CommandLine::Action::Toggle;
    } else {
        for (const auto &[option, action] :
             {std::pair{&options.copy, CommandLine::Action::Copy},
              std::pair{&options.print, CommandLine::Action::Print}}) {
            if (!parser.isSet(*option))
                continue;
            const QString value = parser.value(*option);
            line.field = fieldNumber(value);
            // The typed value is filled in last, so that a "%2" inside it is not taken for a place
            // marker.
            if (line.field == 0)
                return fail(QStringLiteral("--%1 needs a field number from 1 to %2, not \"%3\".")
                                .arg(option->names().first())
                                .arg(FieldCount)
                                .arg(value));
            line.action = action;
        }
    }
    // Without a file or a command, action is still Start and field 0.
    return line;
}

QString CommandLineUsage(const QString &program)
{
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    // The parser's list of the options, under a usage line of our own: its
    // own names no commands and no program without an application object.
    const QString help = parser.helpText();
    // -1 when the heading is not found, as in a translated help; the whole help text is then kept.
    const qsizetype list = help.indexOf(QStringLiteral("Options:"));
    // The name a user types: Windows starts jotbin.exe as "jotbin".
    QString name = QFileInfo(program).fileName();
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return QStringLiteral("Usage: %1 [--show | --toggle | --copy N | --print N | FILE]\n"
                          "Keeps snippets at hand in the system tray. Without an option, starts "
                          "Jotbin,\nor brings the running Jotbin's window forward. With a "
                          "clipboard file (.cpb),\nopens it there, or starts with it.\n\n")
               .arg(name.isEmpty() ? QStringLiteral("jotbin") : name) +
           help.mid(qMax<qsizetype>(list, 0));
}

QString VersionText()
{
    return QStringLiteral("Jotbin " JOTBIN_VERSION);
}
