#include "Vevozozu/app-state/AppStatePreferenceStores.h"

namespace vz {

AppStatePreferenceStores AppStatePreferenceStores::sharing(Store standard, Store shortcutSuite)
{
    if (!shortcutSuite)
        shortcutSuite = standard;
    AppStatePreferenceStores stores;
    stores.standard = standard;
    stores.keyboardShortcutDefaults = shortcutSuite;
    stores.closedAppShortcutDefaults = shortcutSuite;
    for (Store* store :
         {&stores.menuBarStatusIconPreferenceDefaults, &stores.readNowOverlayPreferenceDefaults,
          &stores.pauseResumeTransitionDefaults, &stores.textInspectionPreferenceDefaults,
          &stores.kokoroSpeechSettingsDefaults, &stores.supertonicSpeechSettingsDefaults,
          &stores.selectedBackendDefaults, &stores.selectedVoiceDefaults, &stores.voiceFavoriteDefaults,
          &stores.lightningVoiceFavoriteDefaults, &stores.idleRuntimeUnloadDefaults,
          &stores.playbackStatisticsDefaults, &stores.playlistAudioCachePreferenceDefaults,
          &stores.developerPlaybackFlightRecorderDefaults, &stores.speechTextNormalizationDefaults,
          &stores.voicePreviewSpokenNameDefaults, &stores.voiceLanguageFilterDefaults})
        *store = standard;
    return stores;
}

} // namespace vz
