/*
 * Tracks one seek by an id that a newer seek overwrites, and holds the settling navigation and the
 * pending sentence step separately, so that ending the seek leaves both in place.
 */
#include "Vevozozu/queue-timeline/TimelineSeek.h"

#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz {

void TimelineSeek::beginTimelineSeek(const QUuid& handoffID, bool preservesPause)
{
    m_timeline.setIsTimelineSeekInProgress(true);
    m_handoffID = handoffID;
    m_preservesPause = preservesPause;
}

void TimelineSeek::finishTimelineSeek(const std::optional<QUuid>& handoffID)
{
    if (handoffID && handoffID != m_handoffID)
        return;
    m_timeline.setIsTimelineSeekInProgress(false);
    m_handoffID.reset();
    m_preservesPause = false;
}

void TimelineSeek::holdTimelineNavigation(TaskHandle<> navigation)
{
    // Replacing the handle alone would leave the earlier navigation running, as
    // releaseTimelineNavigation relies on, so it is cancelled first.
    m_navigation.cancel();
    m_navigation = std::move(navigation);
}

void TimelineSeek::cancelTimelineNavigation()
{
    m_navigation.cancel();
    m_navigation = {};
}

void TimelineSeek::rememberSentenceStep(const PendingSentenceStepTarget& target)
{
    m_sentenceStep = target;
    m_timeline.setCurrentPlaybackBaseOffsetSeconds(target.elapsedSeconds);
}

void TimelineSeek::markSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID)
{
    if (m_sentenceStep && seekHandoffID == m_sentenceStep->seekHandoffID)
        m_sentenceStep->sessionStarted = true;
}

void TimelineSeek::clearStartedSentenceStep(const QUuid& itemID)
{
    // Until the new session has started, the target stays, so a further press steps from it and
    // not from the old position.
    if (m_sentenceStep && m_sentenceStep->sessionStarted && itemID == m_sentenceStep->itemID)
        m_sentenceStep.reset();
}

} // namespace vz
