#pragma once

#include <QString>
#include <QStringList>

// What a start of the program is asked to do, read from its arguments before
// anything else is made: printing a field must not wait for the windowing
// system, and a wrong argument must not start the program. Qt Core only.
struct CommandLine
{
    enum class Action {
        Start,  // no argument: start, or bring the running Jotbin's window forward
        Show,   // --show: the same
        Toggle, // --toggle: show the window, or hide it when it is shown and active
        Copy,   // --copy N: put field N on the clipboard, leaving the window as it is
        Print,  // --print N: write field N to standard output
        Open,   // FILE: open the clipboard file in the running Jotbin, or start with it
        Help,
        Version,
        Error, // error says what is wrong, in one line
    };

    Action action = Action::Start;
    // Copy and Print: the paste field's number (PasteFields).
    int field = 0;
    // Open: the file, as an absolute path.
    QString file;
    QString error;
};

// The arguments as main() gets them, the program's own name first.
CommandLine ParseCommandLine(const QStringList &arguments);

// The usage and the options, for --help and after an error, under the name
// the program was started by.
QString CommandLineUsage(const QString &program);
// One line: the product and the version of the build.
QString VersionText();
