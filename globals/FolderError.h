#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// Raised when a data folder cannot be created; what() carries the system's
// reason and the folder.
class FolderError : public std::runtime_error
{
public:
    explicit FolderError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};
