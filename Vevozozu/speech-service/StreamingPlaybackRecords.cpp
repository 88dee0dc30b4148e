#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"

namespace vz {

QString streamingPlaybackTimelineStateName(StreamingPlaybackTimelineState state)
{
    switch (state) {
    case StreamingPlaybackTimelineState::playing:
        return QStringLiteral("playing");
    case StreamingPlaybackTimelineState::paused:
        return QStringLiteral("paused");
    case StreamingPlaybackTimelineState::starved:
        return QStringLiteral("starved");
    case StreamingPlaybackTimelineState::draining:
        return QStringLiteral("draining");
    }
    return {};
}

const InteractivePlaybackBufferSnapshot& InteractivePlaybackBufferSnapshot::idle()
{
    static const InteractivePlaybackBufferSnapshot value{};
    return value;
}

} // namespace vz
