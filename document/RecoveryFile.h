#pragma once

#include "document/ClipFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Typing not yet saved, kept in the data folder so that an exit, a logout, a
// kill or a crash does not lose it. Unlike a clipboard file it keeps every
// character (line breaks inside a field, a Ctrl+Z, the memo's last line
// break) and knows whether it was written whole: a file cut short or changed
// by hand reads as nothing.
struct RecoveryContent : ClipFileContent
{
    // The clipboard file the typing started from; empty when none was open.
    QString clipFileName;

    bool operator==(const RecoveryContent &other) const
    {
        return clipFileName == other.clipFileName && fields == other.fields &&
               memoText == other.memoText;
    }
};

inline const QString RecoveryFileName = QStringLiteral("Recovery.jotbin");

QByteArray RecoveryBytes(const RecoveryContent &content);
std::optional<RecoveryContent> ParseRecovery(QByteArrayView bytes);

// Only a regular file, and no bigger than a clipboard file may be.
std::optional<RecoveryContent> ReadRecoveryFile(const QString &path);
bool WriteRecoveryFile(const QString &path, const RecoveryContent &content,
                       QString *error = nullptr);
// The same with the memo's text given a piece at a time to the taker that
// memoPieces is handed (content's memoText is not read): a memo of many
// mebibytes is never copied whole. A line or paragraph separator in a piece
// is a line break.
using MemoPieces = std::function<void(const std::function<bool(QStringView)> &take)>;
bool WriteRecoveryFile(const QString &path, const RecoveryContent &content,
                       const MemoPieces &memoPieces, QString *error = nullptr);
