#pragma once
// Themed content whose colours are fixed is pinned to the light colour scheme, so the desktop's dark mode
// cannot turn the system controls inside a themed card dark; themes that follow the system are left alone.

#include "Vevozozu/player-views/ReadNowBarTheme.h"

namespace vz {

// The player window applies it at every update (ReadNowOverlayWindow::setLightColorSchemePinned).
bool readNowThemePinsLightColorScheme(const ReadNowThemePresentation& presentation);

} // namespace vz
