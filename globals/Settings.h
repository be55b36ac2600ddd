#pragma once

#include "globals/Globals.h"

#include <QObject>

// The settings record of a running program and the news of its changes. The
// program owns it and hands it to each window it makes; a window that
// changes the record says what it changed, and the windows that show it
// follow. The record itself stays the plain one the settings files are read
// into and written from.
class Settings : public QObject
{
    Q_OBJECT

public:
    explicit Settings(TGlobals &record, QObject *parent = nullptr)
        : QObject(parent), m_record(record)
    {}

    TGlobals &record() const { return m_record; }

signals:
    // The eleven colours or bold type changed.
    void colorsChanged();
    // The folders or start-at-login changed.
    void optionsChanged();

private:
    TGlobals &m_record;
};
