// The command line: what each list of arguments asks for, what the program
// says and returns for the ones it refuses, and --print with no Jotbin
// running, which reads the fields as the next start would show them and
// starts nothing.
#include "document/RecoveryFile.h"
#include "jotbin/channel/CommandLine.h"
#include "platform/Display.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/TestFiles.h"

using namespace Qt::StringLiterals;

using Action = CommandLine::Action;
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The real program, in a runtime folder of its own where no Jotbin listens.
Run runProgram(const QString &program, const QStringList &arguments, const QString &runtime)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    // No windowing system at all: a command that needed one would fail.
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Every file and folder below the folder, for seeing that nothing was made.
QStringList contents(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void refusedOrAnswered_data();
    void refusedOrAnswered();
    void printWithNoneRunning_data();
    void printWithNoneRunning();
    void windowSystem_data();
    void windowSystem();

private:
    QTemporaryDir m_runtime;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("error"); // a part of the error, for Error

    const auto good = [](const char *name, const QStringList &arguments, Action action,
                         int field = 0) {
        QTest::newRow(name) << arguments << action << field << QString();
    };
    const auto bad = [](const char *name, const QStringList &arguments, const QString &error) {
        QTest::newRow(name) << arguments << Action::Error << 0 << error;
    };
    good("nothing", {}, Action::Start);
    good("show", {u"--show"_s}, Action::Show);
    good("toggle", {u"--toggle"_s}, Action::Toggle);
    good("copy 1", {u"--copy"_s, u"1"_s}, Action::Copy, 1);
    good("copy=5", {u"--copy=5"_s}, Action::Copy, 5);
    good("print 3", {u"--print"_s, u"3"_s}, Action::Print, 3);
    good("print with one dash", {u"-print"_s, u"2"_s}, Action::Print, 2);
    good("help", {u"--help"_s}, Action::Help);
    good("h", {u"-h"_s}, Action::Help);
    good("help before a bad field", {u"--help"_s, u"--copy"_s, u"9"_s}, Action::Help);
    good("version", {u"--version"_s}, Action::Version);
    // A session manager restores the program with Qt's own option.
    good("Qt's session option", {u"-session"_s, u"1234_5"_s}, Action::Start);

    const QString field = u"needs a field number from 1 to 5"_s;
    bad("copy 0", {u"--copy"_s, u"0"_s}, field);
    bad("copy 6", {u"--copy"_s, u"6"_s}, field);
    bad("print 02", {u"--print"_s, u"02"_s}, field);
    bad("print blank 2", {u"--print"_s, u" 2"_s}, field);
    bad("print -1", {u"--print"_s, u"-1"_s}, field);
    bad("copy two", {u"--copy"_s, u"two"_s}, u"not \"two\""_s);
    bad("copy empty", {u"--copy="_s}, field);
    bad("copy without N", {u"--copy"_s}, u"Missing value"_s);
    bad("two commands", {u"--print"_s, u"1"_s, u"--copy"_s, u"2"_s}, u"only one"_s);
    bad("show twice", {u"--show"_s, u"--show"_s}, u"only one"_s);
    bad("copy twice", {u"--copy"_s, u"1"_s, u"--copy"_s, u"1"_s}, u"only one"_s);
    bad("a file with a command", {u"--show"_s, u"extra"_s}, u"given alone"_s);
    good("a file to open", {u"notes.cpb"_s}, Action::Open);
    bad("two files", {u"a.cpb"_s, u"b.cpb"_s}, u"Unexpected argument \"b.cpb\""_s);
    bad("a file with no name", {u""_s}, u"no name"_s);
    bad("unknown option", {u"--bogus"_s}, u"Unknown option 'bogus'"_s);
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(int, field);
    QFETCH(QString, error);

    const CommandLine line = ParseCommandLine(QStringList{u"/usr/bin/jotbin"_s} + arguments);
    QVERIFY2(line.action == action, qPrintable(line.error));
    QCOMPARE(line.field, field);
    // A file is handed on as a path from anywhere.
    if (action == Action::Open)
        QCOMPARE(line.file, QDir::current().absoluteFilePath(arguments.first()));
    if (action == Action::Error) {
        QVERIFY2(line.error.contains(error), qPrintable(line.error));
        QVERIFY(!line.error.contains(u'\n'));
    } else {
        QVERIFY(line.error.isEmpty());
    }
}

void TestCommandLine::refusedOrAnswered_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // the start of standard output
    QTest::addColumn<QByteArray>("err"); // the first line of standard error

    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << 2 << QByteArray()
                                    << QByteArray("jotbin: Unknown option 'bogus'.");
    QTest::newRow("field out of range")
        << QStringList{u"--copy"_s, u"7"_s} << 2 << QByteArray()
        << QByteArray("jotbin: --copy needs a field number from 1 to 5, not \"7\".");
    QTest::newRow("two commands")
        << QStringList{u"--show"_s, u"--toggle"_s} << 2 << QByteArray()
        << QByteArray("jotbin: Give only one of --show, --toggle, --copy and --print.");
    QTest::newRow("stray argument")
        << QStringList{u"x.cpb"_s, u"y.cpb"_s} << 2 << QByteArray()
        << QByteArray("jotbin: Unexpected argument \"y.cpb\".");
    QTest::newRow("help") << QStringList{u"--help"_s} << 0
                          << QByteArray(
                                 "Usage: jotbin [--show | --toggle | --copy N | --print N | FILE]\n")
                          << QByteArray();
    QTest::newRow("version") << QStringList{u"--version"_s} << 0
                             << QByteArray("Jotbin " JOTBIN_VERSION "\n") << QByteArray();
}

void TestCommandLine::refusedOrAnswered()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const Run run = runProgram(QStringLiteral(JOTBIN_PROGRAM), arguments, m_runtime.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.startsWith(out), run.out.constData());
    if (err.isEmpty()) {
        QCOMPARE(run.err, QByteArray());
        // The options, each with what it does.
        if (out.startsWith("Usage:")) {
            for (const char *option : {"--show", "--toggle", "--copy <N>", "--print <N>", "--help"})
                QVERIFY2(run.out.contains(option), option);
        }
        return;
    }
    // One line saying what is wrong, then the usage; nothing on standard output.
    QCOMPARE(run.out, QByteArray());
    const QList<QByteArray> lines = run.err.split('\n');
    QCOMPARE(lines.value(0), err);
    QVERIFY2(lines.value(1).startsWith("Usage: jotbin "), run.err.constData());
    QVERIFY(run.err.contains("--print <N>"));
}

void TestCommandLine::printWithNoneRunning_data()
{
    QTest::addColumn<QByteArray>("options"); // Options.ini; the file opened last is %1
    QTest::addColumn<QByteArray>("clipFile");
    QTest::addColumn<bool>("recovery"); // unsaved typing left by an earlier run
    QTest::addColumn<QStringList>("fields");

    const QByteArray options = "100\r\n100\r\n340\r\n483\r\n%1\r\n\r\n\r\n\r\nFALSE\r\n";
    const QByteArray clip = "one\r\ntwo\r\n\r\nfour\r\nmemo \xc3\xa9\r\n\r\nlast\r\n";
    const QStringList clipFields{u"one"_s, u"two"_s, QString(), u"four"_s,
                                 u"memo \u00e9\n\nlast\n"_s};
    const QStringList empty(5);
    QTest::newRow("the file opened last") << options << clip << false << clipFields;
    QTest::newRow("unsaved typing first")
        << options << clip << true
        << QStringList{u"typed"_s, QString(), u"a\nb"_s, QString(), u"memo\nno end"_s};
    QTest::newRow("no Options.ini") << QByteArray() << clip << false << empty;
    QTest::newRow("damaged Options.ini")
        << QByteArray("100\r\nx\r\n%1\r\n") << clip << false << empty;
    QTest::newRow("file opened last is gone") << options << QByteArray() << false << empty;
}

void TestCommandLine::printWithNoneRunning()
{
    QFETCH(QByteArray, options);
    QFETCH(QByteArray, clipFile);
    QFETCH(bool, recovery);
    QFETCH(QStringList, fields);

    // A copy of the program in a folder of its own, which is its data folder.
    QTemporaryDir app;
    QVERIFY(app.isValid());
    const QString program = app.filePath(u"jotbin"_s);
    QVERIFY(QFile::copy(QStringLiteral(JOTBIN_PROGRAM), program));
    const QString clipPath = app.filePath(u"notes.cpb"_s);
    if (!clipFile.isEmpty())
        writeFile(clipPath, clipFile);
    if (!options.isEmpty())
        writeFile(app.filePath(u"Options.ini"_s), options.replace("%1", clipPath.toUtf8()));
    if (recovery) {
        RecoveryContent typed;
        typed.fields = {u"typed"_s, QString(), u"a\nb"_s, QString()};
        typed.memoText = u"memo\nno end"_s;
        typed.clipFileName = clipPath;
        writeFile(app.filePath(RecoveryFileName), RecoveryBytes(typed));
    }
    const QStringList before = contents(app.path());
    const QStringList runtimeBefore = contents(m_runtime.path());

    for (int n = 1; n <= 5; ++n) {
        const Run run = runProgram(program, {u"--print"_s, QString::number(n)}, m_runtime.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(QString::fromUtf8(run.out), fields.at(n - 1));
    }
    // Nothing made, moved or written: no folder, no lock, no settings.
    QCOMPARE(contents(app.path()), before);
    QCOMPARE(contents(m_runtime.path()), runtimeBefore);
}

QTEST_GUILESS_MAIN(TestCommandLine)

void TestCommandLine::windowSystem_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("chosen"); // empty: the toolkit's own choice

    const QByteArray xwayland("xcb;wayland");
    QTest::newRow("a Wayland session with XWayland")
        << QStringList{u"WAYLAND_DISPLAY=wayland-1"_s, u"DISPLAY=:1"_s} << xwayland;
    QTest::newRow("a Wayland session told by its type")
        << QStringList{u"XDG_SESSION_TYPE=wayland"_s, u"DISPLAY=:0"_s} << xwayland;
    QTest::newRow("an empty choice is none")
        << QStringList{u"QT_QPA_PLATFORM="_s, u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY=:0"_s}
        << xwayland;
    QTest::newRow("the user chose Wayland")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s, u"WAYLAND_DISPLAY=wayland-1"_s,
                       u"DISPLAY=:1"_s}
        << QByteArray();
    QTest::newRow("the user chose X11")
        << QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY=:1"_s} << QByteArray();
    QTest::newRow("Wayland without XWayland")
        << QStringList{u"WAYLAND_DISPLAY=wayland-1"_s, u"XDG_SESSION_TYPE=wayland"_s}
        << QByteArray();
    QTest::newRow("an X11 session")
        << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s} << QByteArray();
    QTest::newRow("no window system") << QStringList{} << QByteArray();
}

// Where XWayland is at hand, the window system in which the clipboard, the
// window's place and activation work as on X11; the user's own choice
// stands.
void TestCommandLine::windowSystem()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, chosen);

    QProcessEnvironment given;
    for (const QString &variable : environment) {
        const qsizetype equals = variable.indexOf(u'=');
        given.insert(variable.left(equals), variable.mid(equals + 1));
    }
#ifdef Q_OS_WIN
    chosen.clear();
#endif
    QCOMPARE(Platform::chooseWindowSystem(given), chosen);
}

#include "tst_commandline.moc"
