/*
 * Connects the sentence stepper to the running application. The host half turns the stepper's
 * requests into calls on the timeline, the Playlist, the transport and the shared state. The
 * owning half builds host and stepper together and lets the transport's hook ask the stepper
 * whether a step is possible, for as long as it lives.
 */
#include "Vevozozu/playback-core/LiveSentenceStepping.h"

#include "Vevozozu/playback-core/LiveTransportNeighbors.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"

namespace vz {

std::optional<qint64> LiveSentenceStepHost::currentPlaybackChunkIndex(const QueueItem& item) const
{
    return d.timeline.currentPlaybackChunkIndex(item);
}

void LiveSentenceStepHost::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    d.timeline.seekTimeline(location, preservesPause);
}

std::optional<QUuid> LiveSentenceStepHost::activeTimelineSeekHandoffID() const
{
    return d.timeline.activeTimelineSeekHandoffID();
}

std::optional<PendingSentenceStepTarget> LiveSentenceStepHost::pendingSentenceStepTarget() const
{
    return d.timeline.pendingSentenceStepTarget();
}

void LiveSentenceStepHost::rememberSentenceStep(const PendingSentenceStepTarget& target)
{
    d.timeline.rememberSentenceStep(target);
}

void LiveSentenceStepHost::markSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID)
{
    d.timeline.markSentenceStepSessionStarted(seekHandoffID);
}

void LiveSentenceStepHost::forgetSentenceStep()
{
    d.timeline.forgetSentenceStep();
}

void LiveSentenceStepHost::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                  qint64 chunkIndex, double approximateElapsedSeconds)
{
    d.playlist.recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                      false);
}

void LiveSentenceStepHost::refreshIdleReadNowTransport()
{
    IdleTransport::refreshIdleReadNowTransport(d.state);
}

void LiveSentenceStepHost::applyWordHighlight(const ReadNowPlaybackLocation& location)
{
    // The namespace qualifier is needed: inside the class the plain name finds this one-argument
    // member and hides the free function.
    vz::applyWordHighlight(d.state, location);
}

void LiveSentenceStepHost::syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location)
{
    d.transport.paging().syncMiniStripLiveLocation(location);
}

// The queue state and the progress labels are refreshed before the player is updated, so that the
// update comes after both. The returned text is the one the label refresh produced.
QString LiveSentenceStepHost::refreshPlayer()
{
    OverlayTexts::refreshReadNowOverlayQueueState(d.state);
    const QString detail = OverlayTexts::refreshReadNowOverlayProgressLabels(d.state);
    d.transport.updatePlayer();
    return detail;
}

// The stepper is given a reference to the host, which works because the host is declared first and
// so is built first and destroyed last. The hook captures this object's address, so the object
// must not be copied or moved.
LiveSentenceStepping::LiveSentenceStepping(LiveSentenceStepHost::Dependencies dependencies)
    : m_host(dependencies), m_stepping(dependencies.state, m_host), m_neighbors(dependencies.neighbors)
{
    ReadNowSentenceStepHooks& hooks = m_neighbors.sentenceSteps;
    hooks.canStep = [this](qint64 offset) { return m_stepping.canStepSentence(offset); };
}

LiveSentenceStepping::~LiveSentenceStepping()
{
    // Clears the whole set of hooks while the stepper still exists, as members are destroyed only
    // after this body. The neighbours must therefore outlive this object.
    m_neighbors.sentenceSteps = {};
}

} // namespace vz
