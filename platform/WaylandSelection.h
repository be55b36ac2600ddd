#pragma once

#include <QByteArray>

#include <memory>

// The clipboard as a Wayland compositor announces it to this program, seen
// on the toolkit's own connection. Qt's Wayland clipboard hands back the data
// it was given as soon as it sends it, whether the compositor takes it or
// not: sway drops a selection sent with an old input serial without a word,
// and mutter drops that of a client without the keyboard. Only the
// compositor's announcement of the new selection tells that a copy was
// taken, and it comes only while a window of ours has the keyboard.
class WaylandSelection
{
public:
    // The watch on this program's connection; nullptr when the program does
    // not talk Wayland or the compositor has no clipboard (no seat).
    static WaylandSelection *instance();
    ~WaylandSelection();

    // Whether the selection the compositor announced last, up to now,
    // offers the type. Waits for the compositor to have handled every
    // request sent before.
    bool announces(const QByteArray &type);

    struct State;

private:
    WaylandSelection() = default;
    bool start();
    // Takes in what the compositor announced meanwhile, without waiting:
    // each announcement brings an offer, which must not pile up.
    void takeIn();

    std::unique_ptr<State> m_state;
};
