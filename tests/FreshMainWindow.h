#pragma once

// The main window as each in-process test of it starts with: the program
// folder, which is also the data folder, empty; fresh settings; a tray; no
// answer ready for file dialogs; a known text on the clipboard.
#include "globals/Globals.h"
#include "tests/MainWindowUnderTest.h"
#include "tests/TestFiles.h"
#include "widgets/Dialogs.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The program's folder inside the test's folder.
inline QString FixtureAppDir(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("app"));
}

inline void MakeFreshMainWindow(const QTemporaryDir &dir, const QString &clipboardText,
                                std::unique_ptr<MainWindowUnderTest> &window)
{
    QVERIFY(dir.isValid());
    QDir(dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(FixtureAppDir(dir)));
    useUserFolders(dir.path());
    *AppGlobals = TGlobals();
    TrayIcon::setAvailableForTesting(true);
    Dialogs::setFileAnswerForTesting({});
    QApplication::clipboard()->setText(clipboardText);
    window = std::make_unique<MainWindowUnderTest>();
    window->setExecutablePath(FixtureAppDir(dir) + QStringLiteral("/jotbin"));
}

inline void DropMainWindow(std::unique_ptr<MainWindowUnderTest> &window)
{
    window.reset();
    TrayIcon::setAvailableForTesting(std::nullopt);
    Dialogs::setFileAnswerForTesting({});
}

// Shown, and active as a window a user clicked on.
inline void ShowActive(QWidget *window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}
