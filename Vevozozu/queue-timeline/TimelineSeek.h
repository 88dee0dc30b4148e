#pragma once
// The timeline's seek in flight: its hand-off (the newest seek of a burst wins), whether the read stays
// paused when it lands, the settling navigation that starts its target, and a sentence step's target while
// its seek settles. The state's timeline shows whether a seek is in flight; only this writes that. Main
// thread only; the state's timeline outlives it.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "platform/async/Task.h"

#include <QUuid>
#include <optional>

namespace vz {

class Timeline;

class TimelineSeek {
public:
    explicit TimelineSeek(Timeline& timeline) : m_timeline(timeline) {}

    // How long a burst of seeks settles before the last one's target starts.
    static constexpr double navigationSettlingSeconds = 0.15;

    // The seek in flight: none between seeks. Whether the read stays paused when it lands can change
    // while it settles (a pause or resume meanwhile).
    const std::optional<QUuid>& activeTimelineSeekHandoffID() const { return m_handoffID; }
    bool activeTimelineSeekPreservesPause() const { return m_preservesPause; }
    void setActiveTimelineSeekPreservesPause(bool preservesPause) { m_preservesPause = preservesPause; }
    // The seek's hand-off supersedes every earlier one's.
    void beginTimelineSeek(const QUuid& handoffID, bool preservesPause);
    // Ends the seek in flight; a stale hand-off changes nothing, none ends any seek.
    void finishTimelineSeek(const std::optional<QUuid>& handoffID);

    // From a seek until its navigation starts the target or is dropped; one whose target went stays held.
    bool holdsTimelineNavigation() const { return m_navigation.isValid(); }
    // The new navigation replaces (and cancels) the one before.
    void holdTimelineNavigation(TaskHandle<> navigation);
    // The settling seek's navigation is dropped; the seek itself stays in flight.
    void cancelTimelineNavigation();
    // The navigation started its target: the handle goes without cancelling the task that runs.
    void releaseTimelineNavigation() { m_navigation = {}; }

    // A step's target while its seek settles, so quick presses walk sentence by sentence; the live
    // position takes over once the new session plays a chunk of the item.
    const std::optional<PendingSentenceStepTarget>& pendingSentenceStepTarget() const
    {
        return m_sentenceStep;
    }
    // The playing offset moves to the target at once.
    void rememberSentenceStep(const PendingSentenceStepTarget& target);
    // The step's seek has handed off to the session it started.
    void markSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID);
    // A started step gives way to the item's real positions.
    void clearStartedSentenceStep(const QUuid& itemID);
    void forgetSentenceStep() { m_sentenceStep.reset(); }

private:
    Timeline& m_timeline;
    std::optional<QUuid> m_handoffID;
    bool m_preservesPause = false;
    TaskHandle<> m_navigation;
    std::optional<PendingSentenceStepTarget> m_sentenceStep;
};

} // namespace vz
