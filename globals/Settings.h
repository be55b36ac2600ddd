#pragma once

#include "globals/Globals.h"

#include <QObject>

// The settings record of a running program and the one road to it. The
// program owns it and hands it to each window it makes; every window reads
// the record here and changes it only through apply() or change(), which
// tell of what changed, so that the windows that show it follow. The record
// itself stays the plain one the settings files are read into and written
// from.
class Settings : public QObject
{
    Q_OBJECT

public:
    explicit Settings(TGlobals &record, QObject *parent = nullptr)
        : QObject(parent), m_record(record)
    {}

    const TGlobals &record() const { return m_record; }

    // Takes the whole record as changed, and tells of what differs. True
    // when it told of new colours.
    bool apply(const TGlobals &changed);

    // Edits a copy of the record and applies it.
    template <typename Edit> bool change(Edit &&edit)
    {
        TGlobals changed = m_record;
        edit(changed);
        return apply(changed);
    }

signals:
    // The eleven colours or bold type changed.
    void colorsChanged();

private:
    TGlobals &m_record;
};
