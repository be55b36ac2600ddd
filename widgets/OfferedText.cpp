#include "widgets/OfferedText.h"

#include <QMimeData>

OfferedText readOfferedText(const QMimeData *offer)
{
    if (!offer)
        return {};
    // What the offer holds is asked first, as a request for its text asks
    // anyway; the answer is kept with the offer.
    const bool named = offer->hasText();
    OfferedText read{offer->text()};
    read.unread = named && read.text.isEmpty();
    return read;
}
