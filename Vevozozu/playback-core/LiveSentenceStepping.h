#pragma once
// Sentence steps in the running application: the stepper over the queue timeline, the transport and the
// Playlist, reached from the player's and the popover's previous and next sentence controls.

#include "Vevozozu/read-actions/SentenceStepping.h"

#include <memory>

namespace vz {

class LiveTransportNeighbors;
class PlaylistOperations;
class QueueTimeline;
class ReadNowTransport;

class LiveSentenceStepHost final : public SentenceStepHost {
public:
    struct Dependencies {
        AppState& state;
        QueueTimeline& timeline;
        PlaylistOperations& playlist;
        ReadNowTransport& transport;
        LiveTransportNeighbors& neighbors;
    };
    explicit LiveSentenceStepHost(Dependencies dependencies) : d(dependencies) {}

    std::optional<qint64> currentPlaybackChunkIndex(const QueueItem& item) const override;
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    std::optional<QUuid> activeTimelineSeekHandoffID() const override;
    std::optional<PendingSentenceStepTarget> pendingSentenceStepTarget() const override;
    void rememberSentenceStep(const PendingSentenceStepTarget& target) override;
    void markSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID) override;
    void forgetSentenceStep() override;
    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                double approximateElapsedSeconds) override;
    void refreshIdleReadNowTransport() override;
    void applyWordHighlight(const ReadNowPlaybackLocation& location) override;
    void syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location) override;
    QString refreshPlayer() override;

private:
    Dependencies d;
};

// The host and the stepper, with the transport's sentence hooks pointing at them while this lives.
class LiveSentenceStepping {
public:
    explicit LiveSentenceStepping(LiveSentenceStepHost::Dependencies dependencies);
    ~LiveSentenceStepping();
    LiveSentenceStepping(const LiveSentenceStepping&) = delete;
    LiveSentenceStepping& operator=(const LiveSentenceStepping&) = delete;

    SentenceStepping& stepping() { return m_stepping; }

private:
    LiveSentenceStepHost m_host;
    SentenceStepping m_stepping;
    LiveTransportNeighbors& m_neighbors;
};

} // namespace vz
