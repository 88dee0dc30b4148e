#include "Vevozozu/app-state/AppStateServices.h"

#include "platform/async/Async.h"

#include <typeinfo>

namespace vz {

QList<const char*> AppStateServices::emptySlots(bool composed) const
{
    QList<const char*> empty;
    const auto require = [&empty](const char* slot, bool present) {
        if (!present)
            empty.append(slot);
    };
    require("speechSpeeds", bool(speechSpeeds));
    require("pronunciationOverrideApplier", bool(pronunciationOverrideApplier));
    require("predictiveProfileStore", bool(predictiveProfileStore));
    require("speechTextNormalizer", bool(speechTextNormalizer));
    require("interactiveRuntimeMemoryPressureProvider",
            bool(interactiveRuntimeMemoryPressureProvider.currentLevel));
    if (!composed)
        return empty;
    // Tests' speech services start from the idle one: only the idle service itself is none.
    require("ttsService", ttsService && typeid(*ttsService) != typeid(IdleSpeechService));
    require("readNowPlaybackCoordinator",
            holdsRealService<NoPlaybackCoordinator>(readNowPlaybackCoordinator));
    require("supportCaptureStore", holdsRealService<NoSupportCapture>(supportCaptureStore));
    require("permissionGuidancePresenter", holdsRealService(permissionGuidancePresenter));
    require("menuBarActionFeedbackPresenter", holdsRealService(menuBarActionFeedbackPresenter));
    require("readNowPlaybackConflictPresenter", holdsRealService(readNowPlaybackConflictPresenter));
    require("unifiedVoicePickerPresenter", holdsRealService(unifiedVoicePickerPresenter));
    require("globalShortcutManager", bool(globalShortcutManager));
    require("shortcutLaunchRequestStore", bool(shortcutLaunchRequestStore));
    require("draftReaderDraftStore", bool(draftReaderDraftStore));
    require("browserArticleInbox", bool(browserArticleInbox));
    require("safariBrowserArticleInbox", bool(safariBrowserArticleInbox));
    require("performanceStore", bool(performanceStore));
    require("storeLane", bool(storeLane));
    require("playbackStatisticsStore", bool(playbackStatisticsStore));
    require("playbackStatisticsRecorder", bool(playbackStatisticsRecorder));
    require("developerPlaybackFlightRecorder", bool(developerPlaybackFlightRecorder));
    require("flightRecorderSession", bool(flightRecorderSession));
    return empty;
}

Task<void> AppStateServices::standardBookRenderWait()
{
    try {
        co_await sleepFor(0.5);
    } catch (const CancellationError&) {
        // A cancelled wait simply ends: the page is not waited for any longer.
    }
}

} // namespace vz
