#pragma once

// Small file helpers shared by the test suites.

#include "globals/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QTest>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

// What the settings module tells of the writes it refused, heard from the
// start of this one's life to its end, as the main window hears it.
class HeardRefusals : public QObject
{
public:
    HeardRefusals()
    {
        RefusedWrites::notices().forgetTold();
        connect(&RefusedWrites::notices(), &RefusedWrites::writeRefused, this,
                [this](const QString &reason) { told << reason; });
    }

    QStringList told;
};

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Records a failure of the running test when the file cannot be written.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A path as the programs name it to the user and keep it: with the system's
// separator.
inline QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Gives the test the user folders of a home of its own: the data folder's
// parent "share", the start-at-login folder "config/autostart", the
// favourites "Favorites" and the desktop "Desktop" below home. Linux finds
// them through HOME and the XDG variables; Windows through the user's shell
// folders, which the shell reads from the registry every time.
inline void useUserFolders(const QString &home)
{
#ifdef Q_OS_WIN
    QSettings shell(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell "
            "Folders"),
        QSettings::NativeFormat);
    shell.setValue(QStringLiteral("Local AppData"), nativePath(home + QStringLiteral("/share")));
    shell.setValue(QStringLiteral("Startup"),
                   nativePath(home + QStringLiteral("/config/autostart")));
    shell.setValue(QStringLiteral("Favorites"), nativePath(home + QStringLiteral("/Favorites")));
    shell.setValue(QStringLiteral("Desktop"), nativePath(home + QStringLiteral("/Desktop")));
    shell.sync();
#else
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
#endif
}
