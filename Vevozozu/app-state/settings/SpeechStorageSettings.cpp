/*
 * Carries out the choices for engine speed, pause fade, replay-audio storage and support captures,
 * and words their outcome for the interaction line. A storage policy that would cut below what the
 * cache now holds is parked as pending until it is applied or withdrawn; other policies take
 * effect at once. The support export runs in a fixed order: flush, package, ask for a path, write.
 */
#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/chunking/PauseResumeFade.h"
#include "Vevozozu/chunking/PauseResumeFadeSettings.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "platform/async/Errors.h"
#include "shared-identity/ProductIdentity.h"

#include <QSaveFile>
#include <algorithm>

namespace vz::SpeechStorageSettings {

namespace {

// One sentence, whether or not the reason ends in a full stop.
QString exportFailure(QString reason)
{
    // "Disk full." and "Disk full" both give "Support capture export failed: Disk full."
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return QStringLiteral("Support capture export failed: ") + reason + QLatin1Char('.');
}

// Returns the error text, or nothing on success. QSaveFile writes to a temporary file and replaces
// the target only in commit, so a failed open, write or commit leaves an existing file at the path
// as it was.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

void setKokoroSpeedMultiplier(AppState& state, EngineSpeedSettings& speeds, double speed)
{
    // Normalised before the text is made, so the line names the speed really given; 1.5 reads
    // "1.50x".
    const double given = EngineSpeedSettings::kokoroSpeedFor(speed);
    applyKokoroSpeedMultiplier(state, speeds, given,
                               QStringLiteral("Kokoro speed set to %1x.").arg(given, 0, 'f', 2));
}

// The text first: what follows the change (a paused read switched to the new speed) says more.
void applyKokoroSpeedMultiplier(AppState& state, EngineSpeedSettings& speeds, double speed,
                                const QString& status)
{
    state.status().setInteractionStatus(status);
    speeds.setKokoroSpeed(speed);
}

// Text before speed here too, so that a message caused by the change is not overwritten.
void applySupertonicSpeedMultiplier(AppState& state, EngineSpeedSettings& speeds, double speed,
                                    const QString& status)
{
    state.status().setInteractionStatus(status);
    speeds.setSupertonicSpeed(speed);
}

void setPauseResumeFadeOutDurationMilliseconds(AppState& state, SpeechSynthesizing& speech,
                                               double milliseconds)
{
    PauseResumeFadeSettings& fade = *state.services().pauseResumeFade;
    // The returned value, not the argument, goes into the label, and the speech service gets the
    // nanoseconds read after the change, so all three agree.
    const double value = fade.setMilliseconds(milliseconds);
    speech.setPauseResumeFadeOutDurationNanoseconds(fade.nanoseconds());
    state.status().setInteractionStatus(QStringLiteral("Pause fade set to ") +
                                        pauseResumeFadeOutDurationLabel(value) + QLatin1Char('.'));
}

ReplayAudioStorage ReplayAudioStorage::of(AppState& state)
{
    return {state.replayCache(), *state.preferences().playlistAudioCachePreferenceDefaults, state.status()};
}

void requestPlaylistAudioCachePolicy(const ReplayAudioStorage& storage, PlaylistAudioCachePolicy policy)
{
    ReplayCache& cache = storage.cache;
    // Choosing the policy already in force withdraws a pending one and does nothing else: no trim,
    // no message.
    if (policy == cache.playlistAudioCachePolicy()) {
        if (cache.pendingPlaylistAudioCachePolicy())
            cache.setPendingPlaylistAudioCachePolicy(std::nullopt);
        return;
    }
    // Run first so that usedBytes below is up to date; an old figure could raise a needless
    // question or miss a needed one.
    cache.runPlaylistAudioCacheMaintenanceNow();
    // Smart has no fixed limit: it never deletes more than free space asks for, so it needs no question.
    const std::optional<qint64> limit = sizeLimitBytes(policy);
    // Example: 3 GB used and a limit of 2 GB waits for an answer, while a limit of exactly 3 GB is
    // applied at once.
    if (limit && *limit < cache.playlistAudioCacheStatus().usedBytes) {
        // Only noted: the policy in force and the stored preference stay until
        // applyPlaylistAudioCachePolicy is called.
        cache.setPendingPlaylistAudioCachePolicy(policy);
        return;
    }
    applyPlaylistAudioCachePolicy(storage, policy);
}

void applyPlaylistAudioCachePolicy(const ReplayAudioStorage& storage, PlaylistAudioCachePolicy policy)
{
    ReplayCache& cache = storage.cache;
    // Answers the open question, if there is one, so it does not outlive the choice.
    if (cache.pendingPlaylistAudioCachePolicy())
        cache.setPendingPlaylistAudioCachePolicy(std::nullopt);
    // Set before the maintenance run below, which has to work under the new policy.
    cache.setPlaylistAudioCachePolicy(policy);
    save(policy, storage.preferences);
    cache.runPlaylistAudioCacheMaintenanceNow();
    storage.status.setInteractionStatus(QStringLiteral("Playlist replay audio storage set to ") +
                                        statusLabel(policy) + QLatin1Char('.'));
}

// The pointer is taken by value, so the coroutine itself keeps the store alive while it waits.
Task<void> clearSupportCapture(std::shared_ptr<SupportCaptureStoring> capture)
{
    co_await capture->removeAllReads();
}

Task<void> exportSupportCapture(AppState& state, std::shared_ptr<SupportCaptureStoring> capture,
                                std::shared_ptr<SaveFilePanel> panel, std::function<Task<void>()> flushWrites)
{
    // Waiting writes go first, or the package could lack the latest reads.
    if (flushWrites)
        co_await flushWrites();
    std::optional<QByteArray> package;
    try {
        package = co_await capture->exportPackage();
    } catch (const CancellationError&) {
        // Passed on ahead of the general handler, so a cancelled export is not reported as a
        // failed one.
        throw;
    } catch (const std::exception& error) {
        state.status().setInteractionStatus(exportFailure(QString::fromUtf8(error.what())));
        co_return;
    }
    // No package means nothing was captured, so the user is not asked for a file name.
    if (!package) {
        state.status().setInteractionStatus(QStringLiteral("No reads have been captured for support yet."));
        co_return;
    }
    const auto path = panel->runModal({QString(ProductIdentity::displayName) + supportCaptureExportFileSuffix,
                                       QStringLiteral("JSON"), QStringLiteral("json")});
    // Closing the panel without a path ends the export with no message.
    if (!path)
        co_return;
    // Only a failed write is reported; a successful one leaves the interaction line alone.
    if (const auto error = writeAtomically(*path, *package))
        state.status().setInteractionStatus(exportFailure(*error));
}

} // namespace vz::SpeechStorageSettings
