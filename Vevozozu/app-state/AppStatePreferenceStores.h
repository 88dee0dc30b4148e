#pragma once
// The user-preference stores of the state, one handle per concern as the settings name them. In the
// application most are the main domain; the shortcut configuration and the closed-app switch live in the
// preferences shared with the shortcut helper.

#include "platform/preferences/PreferenceStore.h"

#include <memory>

namespace vz {

struct AppStatePreferenceStores {
    using Store = std::shared_ptr<PreferenceStore>;

    Store standard;
    Store keyboardShortcutDefaults;
    Store closedAppShortcutDefaults;
    Store menuBarStatusIconPreferenceDefaults;
    Store readNowOverlayPreferenceDefaults;
    Store pauseResumeTransitionDefaults;
    Store textInspectionPreferenceDefaults;
    Store kokoroSpeechSettingsDefaults;
    Store supertonicSpeechSettingsDefaults; // the same store as the Kokoro speed
    Store selectedBackendDefaults;
    Store selectedVoiceDefaults;
    Store voiceFavoriteDefaults;
    Store lightningVoiceFavoriteDefaults;
    Store idleRuntimeUnloadDefaults;
    Store playbackStatisticsDefaults;
    Store playlistAudioCachePreferenceDefaults;
    Store developerPlaybackFlightRecorderDefaults;
    Store speechTextNormalizationDefaults;
    Store voicePreviewSpokenNameDefaults;
    Store voiceLanguageFilterDefaults;

    // Every concern on `standard`, the two shortcut concerns on `shortcutSuite` (standard when absent).
    static AppStatePreferenceStores sharing(Store standard, Store shortcutSuite = nullptr);
};

} // namespace vz
