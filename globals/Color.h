#pragma once

#include <QtGlobal>

// A colour as the settings files hold it: 0x00BBGGRR for a plain colour, or a
// negative value 0xFF0000nn naming system colour nn.
using TColor = qint32;
