#include "globals/Settings.h"

#include "globals/SettingsFiles.h"

#include <algorithm>

bool Settings::apply(const TGlobals &changed)
{
    const bool colorsDiffer =
        changed.BoldText != m_record.BoldText ||
        std::any_of(std::begin(ColorFileSlots), std::end(ColorFileSlots),
                    [&](TColor TGlobals::*slot) { return changed.*slot != m_record.*slot; });
    m_record = changed;
    if (colorsDiffer)
        emit colorsChanged();
    return colorsDiffer;
}
