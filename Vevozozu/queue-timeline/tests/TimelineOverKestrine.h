#pragma once
// A state whose timeline plays through the real coordinator, speech service and a kestrine process with the
// default payload (the coordinator's end-to-end rig), with the Kokoro engine and one voice selected; and
// the locked Kokoro reads that tests and benches queue on it.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/playback-coordinator/tests/EndToEndRig.h"
#include "Vevozozu/queue-timeline/tests/TimelineItems.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineHost.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"

#include "platform/core/tests/TreePaths.h"
#include <algorithm>
#include <functional>
#include <memory>

namespace vz::test {

inline QueueItem kokoroRead(const QString& title, const QString& text)
{
    QueueItem item = lockedKokoroItem(title);
    item.fullText = text;
    item.estimatedDurationSeconds = estimatedSpeechDurationSeconds(text);
    item.playbackChunks = makePlaybackChunks(text, item.backendID, double(item.estimatedDurationSeconds));
    return item;
}

struct TimelineOverKestrine {
    using Wrap = std::function<std::shared_ptr<ReadNowPlaybackCoordinating>(
        std::shared_ptr<ReadNowPlaybackCoordinator>)>;

    // `wrap` may put a decorator between the timeline and the rig's coordinator. Without `buildsHost` the
    // caller puts a host of its own in place before the timeline is used. The payload (in the service's
    // resource folder) has every voice the catalogue may list.
    explicit TimelineOverKestrine(
        const Wrap& wrap = {}, bool buildsHost = true,
        const std::vector<TestVoice>& voices = {{"af_sarah", "Sarah", "en-US"}},
        const QString& serviceResourceRoot = vz::test::treePath(VZ_TEST_PAYLOAD_ROOT))
        : rig(AudioOutputHeadless::Pacing::clocked, serviceResourceRoot)
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(*rig.loop);
        env.kokoroVoices = kokoroCatalog(voices);
        env.services.readNowPlaybackCoordinator = wrap ? wrap(rig.coordinator) : rig.coordinator;
        state = std::make_unique<AppState>(std::move(env));
        state->engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
        state->services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                        state->voices().selectedVoiceID());
        state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                        QStringLiteral("af_sarah"));
        if (buildsHost)
            host = std::make_shared<StandInTimelineHost>(*state);
    }
    ~TimelineOverKestrine()
    {
        host.reset();
        state.reset();
    }

    QueueTimeline& timeline() const { return host->timeline(); }

    // The output is a little way into that chunk of the playing read, by the speech service's clock.
    bool soundsInChunk(qint64 chunkIndex) const
    {
        const auto snapshot = rig.service->streamingPlaybackTimelineSnapshot();
        if (!snapshot)
            return false;
        return std::ranges::any_of(snapshot->chunkRanges,
                                   [&](const StreamingPlaybackTimelineChunkRange& range) {
                                       return range.chunkIndex == chunkIndex &&
                                              range.startSeconds + 0.3 <= snapshot->elapsedSeconds &&
                                              snapshot->elapsedSeconds < range.endSeconds;
                                   });
    }

    testing::EndToEndRig rig;
    std::unique_ptr<AppState> state;
    std::shared_ptr<StandInTimelineHost> host;
};

} // namespace vz::test
