/*
 * Platform-native themes are left unpinned first, whatever their colour source; the rest are
 * pinned unless system matched.
 */
#include "Vevozozu/player-presenter/ReadNowThemeColorScheme.h"

namespace vz {

bool readNowThemePinsLightColorScheme(const ReadNowThemePresentation& presentation)
{
    if (presentation.isPlatformNative)
        return false;
    return presentation.colorSource != ReadNowBarThemeColorSource::systemMatched;
}

} // namespace vz
