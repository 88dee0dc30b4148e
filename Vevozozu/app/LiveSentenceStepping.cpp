/*
 * Connects the sentence stepper to the running player. The stepper asks its host for the current
 * chunk, seeks and refreshes, and the host forwards each call to the timeline, the transport or
 * the idle transport. Control comes in the other way through two hooks on the transport's
 * neighbours, which call the stepper. The host holds references only, so the state, the timeline
 * host and the transport must outlive it.
 */
#include "Vevozozu/app/LiveSentenceStepping.h"

#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/LiveTransportNeighbors.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/queue-timeline/TimelineReadStartHost.h"

namespace vz {

LiveSentenceStepHost::LiveSentenceStepHost(AppState& state, TimelineReadStartHost& host,
                                           LiveReadNowTransport& transport)
    : m_state(state), m_host(host), m_transport(transport)
{
}

// The timeline answers with a plain index, so the optional returned here is always set.
std::optional<qint64> LiveSentenceStepHost::currentPlaybackChunkIndex(const QueueItem& item) const
{
    return m_host.timeline().currentPlaybackChunkIndex(item);
}

void LiveSentenceStepHost::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    m_transport.neighbors().seekTimeline(location, preservesPause);
}

void LiveSentenceStepHost::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                  qint64 chunkIndex, double approximateElapsedSeconds)
{
    m_host.recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds, false);
}

void LiveSentenceStepHost::refreshIdleReadNowTransport()
{
    IdleTransport::refreshIdleReadNowTransport(m_state);
}

void LiveSentenceStepHost::applyWordHighlight(const ReadNowPlaybackLocation& location)
{
    m_host.applyWordHighlight(location);
}

void LiveSentenceStepHost::syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location)
{
    m_transport.transport().paging().syncMiniStripLiveLocation(location);
}

QString LiveSentenceStepHost::refreshPlayer()
{
    // Queue state first, then the labels, then the player. The detail text comes from the label
    // step, so it is kept until the player has been updated.
    m_host.refreshReadNowOverlayQueueState();
    const QString detail = m_host.refreshReadNowOverlayProgressLabels();
    m_transport.neighbors().updatePlayer();
    return detail;
}

// The host must exist before the stepper, which is constructed over it.
LiveSentenceStepping::LiveSentenceStepping(AppState& state, TimelineReadStartHost& host,
                                           LiveReadNowTransport& transport)
    : m_host(state, host, transport), m_stepping(state, m_host), m_transport(transport)
{
    ReadNowSentenceStepHooks& hooks = m_transport.neighbors().sentenceSteps;
    // Both hooks capture this object's address, which stays good because the class cannot be
    // copied.
    hooks.canStep = [this](qint64 offset) { return m_stepping.canStepSentence(offset); };
    hooks.step = [this](qint64 offset) { m_stepping.stepSentence(offset); };
}

LiveSentenceStepping::~LiveSentenceStepping()
{
    // Emptying the hooks keeps a later press from reaching a destroyed stepper. It clears them
    // whoever set them, so a transport serves one such object at a time.
    m_transport.neighbors().sentenceSteps = {};
}

} // namespace vz
