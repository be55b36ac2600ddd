#pragma once

#include <QString>

class QMimeData;

// The text a paste, a drop or a middle click is offered, asked of the
// program that offers it once. Unread when the offer named text but none
// came: that program ended, changed its offer or did not answer in time.
struct OfferedText
{
    QString text;
    bool unread = false;
};

// The offer may be gone once this returns: the clipboard's data goes when
// its owner changes while the text is on its way.
OfferedText readOfferedText(const QMimeData *offer);
