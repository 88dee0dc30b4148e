#pragma once
// The settings whose effects reach past the player's look: the speed of the two speed-adjustable
// engines, the fade before a pause, the size limit of the replay-audio cache (a smaller limit than what
// is stored waits for the user's confirmation), and the support capture of recent reads. The speed, fade
// and policy operations are synchronous on the main thread; the support-capture ones continue on the
// store's executor, one at a time in the order they were asked for.

#include "Vevozozu/history/PlaylistAudioCachePolicy.h"
#include "platform/async/Task.h"

#include <QString>
#include <memory>

namespace vz {

class AppState;
class EngineSpeedSettings;
class PreferenceStore;
class ReplayCache;
class SaveFilePanel;
class SpeechSynthesizing;
class StatusTexts;
class SupportCaptureStoring;

namespace SpeechStorageSettings {

// The speed the engine is given for it (0.5 ... 2.0), confirmed as "Kokoro speed set to 1.25x."
void setKokoroSpeedMultiplier(AppState& state, EngineSpeedSettings& speeds, double speed);
// Show the caller's text, then set the speed through the engines' speed settings (which clamp it).
void applyKokoroSpeedMultiplier(AppState& state, EngineSpeedSettings& speeds, double speed,
                                const QString& status);
void applySupertonicSpeedMultiplier(AppState& state, EngineSpeedSettings& speeds, double speed,
                                    const QString& status);

// Stored, and handed to the speech service that fades.
void setPauseResumeFadeOutDurationMilliseconds(AppState& state, SpeechSynthesizing& speech,
                                               double milliseconds);

// What the replay-audio limit touches: the cache's group, the store the policy is saved in and the
// status line that confirms it.
struct ReplayAudioStorage {
    ReplayCache& cache;
    PreferenceStore& preferences;
    StatusTexts& status;
    static ReplayAudioStorage of(AppState& state);
};

// Applies at once unless the new limit is below what the cache holds: then it only becomes pending.
void requestPlaylistAudioCachePolicy(const ReplayAudioStorage& storage, PlaylistAudioCachePolicy policy);
void applyPlaylistAudioCachePolicy(const ReplayAudioStorage& storage, PlaylistAudioCachePolicy policy);

Task<void> clearSupportCapture(std::shared_ptr<SupportCaptureStoring> capture);
// Waits for the queued capture writes (`flushWrites` resumes once they are written; none: nothing is
// queued), asks `panel` where to save and writes the package atomically. A failure (nothing captured,
// encoding, writing) is said in interactionStatus; a cancelled panel says nothing.
Task<void> exportSupportCapture(AppState& state, std::shared_ptr<SupportCaptureStoring> capture,
                                std::shared_ptr<SaveFilePanel> panel,
                                std::function<Task<void>()> flushWrites);

inline const QString supportCaptureExportFileSuffix = QStringLiteral(" Support Capture.json");

} // namespace SpeechStorageSettings
} // namespace vz
