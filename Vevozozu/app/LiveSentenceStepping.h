#pragma once
// Sentence steps in the running application: the stepper over the queue timeline, the transport and the
// Playlist, reached from the player's and the popover's previous and next sentence controls.

#include "Vevozozu/read-actions/SentenceStepping.h"

#include <memory>

namespace vz {

class LiveReadNowTransport;
class TimelineReadStartHost;

class LiveSentenceStepHost final : public SentenceStepHost {
public:
    LiveSentenceStepHost(AppState& state, TimelineReadStartHost& host, LiveReadNowTransport& transport);

    std::optional<qint64> currentPlaybackChunkIndex(const QueueItem& item) const override;
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                double approximateElapsedSeconds) override;
    void refreshIdleReadNowTransport() override;
    void applyWordHighlight(const ReadNowPlaybackLocation& location) override;
    void syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location) override;
    QString refreshPlayer() override;

private:
    AppState& m_state;
    TimelineReadStartHost& m_host;
    LiveReadNowTransport& m_transport;
};

// The host and the stepper, with the transport's sentence hooks pointing at them while this lives.
class LiveSentenceStepping {
public:
    LiveSentenceStepping(AppState& state, TimelineReadStartHost& host, LiveReadNowTransport& transport);
    ~LiveSentenceStepping();
    LiveSentenceStepping(const LiveSentenceStepping&) = delete;
    LiveSentenceStepping& operator=(const LiveSentenceStepping&) = delete;

    SentenceStepping& stepping() { return m_stepping; }

private:
    LiveSentenceStepHost m_host;
    SentenceStepping m_stepping;
    LiveReadNowTransport& m_transport;
};

} // namespace vz
