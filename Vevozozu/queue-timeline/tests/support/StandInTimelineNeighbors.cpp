/*
 * Answers the queue timeline's neighbour calls with small changes to the AppState. The clock
 * stamps or clears the pending read action in the state's read timing, item resolution reads the
 * text back and leaves the voice alone, and attachStatus turns the status step's signals into
 * player text, a cleared idle transport and ended attempts. An attempt enters flightAttemptIDs at
 * its start and leaves it at its end, keyed by item ID.
 */
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineNeighbors.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"

#include <cmath>

namespace vz {

StandInTimelineNeighbors::StandInTimelineNeighbors(AppState& state)
    : cache(PlaylistAudioCacheCoordinator::Dependencies::fromServices(state.services(), state)),
      m_state(state), m_readActionTiming(std::make_shared<StandInReadActionTiming>(state))
{
}

void StandInReadActionTiming::beginReadActionTiming()
{
    auto& timing = m_state.readTiming();
    timing.stampPendingReadAction(m_state.executor().wallClock());
    // A cancel raises the revision as well, so a begin followed by a cancel takes it from 4 to 6;
    // finishing does not change it.
    timing.setFirstSoundDiagnosticsRevision(timing.firstSoundDiagnosticsRevision() + 1);
}

void StandInReadActionTiming::cancelPendingReadActionTiming()
{
    auto& timing = m_state.readTiming();
    timing.clearPendingReadAction();
    timing.setFirstSoundDiagnosticsRevision(timing.firstSoundDiagnosticsRevision() + 1);
}

void StandInReadActionTiming::finishReadActionTiming()
{
    // The pending stamp stays: only the owner and the timed-out flag are reset, and abandoning
    // takes this same path.
    auto& timing = m_state.readTiming();
    timing.clearReadActionTimingOwner();
    timing.setFirstSoundConfirmationTimedOut(false);
}

void StandInTimelineNeighbors::recordDeveloperPlaybackAttemptStarted(const QUuid& itemID,
                                                                     ContentSource entryPoint,
                                                                     const QString& backendID)
{
    // A second start of the same item replaces its attempt ID, as the hash holds one per item.
    if (m_state.diagnostics().developerPlaybackFlightRecorderEnabled())
        flightAttemptIDs.insert(itemID, QUuid::createUuid());
}

void StandInTimelineNeighbors::recordDeveloperPlaybackAttemptTerminal(const QUuid& itemID,
                                                                      FlightRecorderAttemptOutcome outcome)
{
    // Does not ask whether recording is still on, so an attempt opened before it was switched off
    // is removed too; an item without one changes nothing.
    flightAttemptIDs.remove(itemID);
}

Result<QueueItem, PlaylistStoreError>
StandInTimelineNeighbors::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    auto text = item.fullText.load();
    if (!text)
        return fail(text.error());
    QueueItem resolved = item;
    resolved.fullText = *text;
    // A lock is added but not taken away: `locksSettings` false on an already locked item still
    // gives true.
    resolved.playbackSettingsLocked = locksSettings || item.playbackSettingsLocked;
    return resolved;
}

Task<bool> StandInTimelineNeighbors::resolveInvalidatedVoice(QueueItem item)
{
    co_return true;
}

void StandInTimelineNeighbors::attachStatus(PlaybackEventStatus& status)
{
    // The first two lambdas hold the state itself, the last one holds `this`, so the neighbours
    // must outlive the status. Attach a status once: a second call would connect everything twice.
    QObject::connect(&status, &PlaybackEventStatus::chunkPlaybackBegan, &status,
                     [&state = m_state](const QString& text) { state.player().setReadNowOverlayText(text); });
    QObject::connect(&status, &PlaybackEventStatus::sessionStarting, &status, [&state = m_state] {
        state.playerTransport().clearIdleReadNowTransportBaseItems();
        state.playerTransport().setIdleReadNowTransport(std::nullopt);
    });
    QObject::connect(&status, &PlaybackEventStatus::playbackAttemptEnded, &status,
                     [this](const std::optional<QUuid>& itemID, FlightRecorderAttemptOutcome outcome) {
                         recordDeveloperPlaybackAttemptEnded(itemID, outcome);
                     });
}

void StandInTimelineNeighbors::recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                                                   FlightRecorderAttemptOutcome outcome)
{
    if (itemID)
        recordDeveloperPlaybackAttemptTerminal(*itemID, outcome);
}

} // namespace vz
