// A paused read switched to another voice and resumed, end to end: queue timeline, coordinator, speech
// service, Kokoro adapter and a kestrine process with the default payload, rendered by the clocked
// headless output at real-time pace.
//
//   vz_paused_voice_change_bench [rounds] [--random-networks]
//
// --random-networks runs kestrine on a copy of the default payload whose two models are the full-size
// LibTorch networks on random weights, so synthesis costs what it does with the real model.
//
// Each round plays a read, pauses it in its second chunk, picks the other voice and resumes, two ways:
// - play pressed with the pick (the change is still being prepared): from the press to the first audible
//   sample of the new voice, and as a ratio to the synthesis time of the replacement chunk it starts with;
// - play pressed once the change is done (the new voice's session waits paused): the same figures.
// The change ends with a seek, which includes the timeline's settling delay of 150 ms; the figures are
// also given without it.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/queue-timeline/tests/CoordinatorDecorators.h"
#include "Vevozozu/queue-timeline/tests/TimelineOverKestrine.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/paused-change/tests/PausedChangeOverKestrine.h"
#include "bench/ProcessorLevel.h"
#ifdef VZ_BENCH_RANDOM_NETWORKS
#include "bench/KokoroRandomPayload.h"
#endif

#include "platform/core/tests/TreePaths.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vz;
namespace Events = ReadNowPlaybackEvents;

namespace {

const QString text = QStringLiteral("The read begins with a short sentence. Its second sentence goes on for "
                                    "a while, long enough for the listener "
                                    "to pause somewhere in the middle of it and choose another voice. The "
                                    "third sentence is read by that voice.");

} // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    bool randomNetworks = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--random-networks") == 0)
            randomNetworks = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "*.info=false");
    QTemporaryDir networks;
    QString resourceRoot = vz::test::treePath(VZ_TEST_PAYLOAD_ROOT);
    if (randomNetworks) {
#ifdef VZ_BENCH_RANDOM_NETWORKS
        QString error;
        if (!bench::writeRandomKokoroPayload(resourceRoot +
                                                 QStringLiteral("/TindrelNativeAssets/model.tindrel-vell"),
                                             networks.path(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        resourceRoot = networks.path();
#else
        std::fprintf(stderr, "--random-networks needs a build with LibTorch\n");
        return 1;
#endif
    }
    // The full-size networks synthesise slowly on a loaded machine.
    const double patience = randomNetworks ? 600 : 60;
    std::shared_ptr<test::TimingCoordinator> timing;
    test::TimelineOverKestrine over(
        [&](std::shared_ptr<ReadNowPlaybackCoordinator> coordinator) {
            timing = std::make_shared<test::TimingCoordinator>(
                std::move(coordinator), [](const ReadNowPlaybackPlan& plan) { return plan.request.voiceID; });
            return timing;
        },
        true, {{"af_sarah", "Sarah", "en-US"}, {"am_michael", "Michael", "en-US", "male"}}, resourceRoot);
    auto& rig = over.rig;
    AppState& state = *over.state;
    QueueTimeline& timeline = over.timeline();
    const auto change = test::pausedChangeOverKestrine(over);
    const auto option = [&](const QString& id) {
        for (const auto& o : state.voices().voiceOptions(QString(EngineIdentifier::tindrel)))
            if (o.id == id)
                return o;
        std::fprintf(stderr, "no voice %s\n", qPrintable(id));
        std::exit(1);
    };

    // Both voices are warm before the first round is timed.
    for (const QString& voice : {QStringLiteral("am_michael"), QStringLiteral("af_sarah")}) {
        QueueItem warm = test::kokoroRead(QStringLiteral("warm-up"), QStringLiteral("Warming up."));
        warm.voiceID = voice;
        timeline.insertQueueItem(warm, 0);
        timeline.playQueueItem(warm, true, std::nullopt);
        rig.runUntil([&] { return state.queue().queueItems().isEmpty(); }, patience);
    }

    std::printf("load average %s, %s, %s\n", loadAverage().constData(),
                randomNetworks ? "full-size networks on random weights" : "default payload",
                processorLevel().constData());
    const double settle = TimelineSeek::navigationSettlingSeconds;
    std::printf("round  play-pressed     resume-to-sound-ms (after settling)  synthesis-ms  ratio (after "
                "settling)\n");
    QString voice = QStringLiteral("af_sarah");
    for (int round = 0; round < rounds; ++round)
        for (const bool pressedDuringChange : {true, false}) {
            QueueItem read = test::kokoroRead(QStringLiteral("read"), text);
            read.voiceID = voice;
            state.services().voiceSelection->selectBackend(state.voices().selectedBackendID(), voice);
            timeline.insertQueueItem(read, 0);
            timeline.playQueueItem(read, true, std::nullopt);
            rig.runUntil([&] { return over.soundsInChunk(1); }, patience);
            rig.coordinator->pause(0);
            state.playback().setIsPlaybackPaused(true);
            rig.runUntil([] { return false; }, 0.3);

            const QString next = voice == QStringLiteral("af_sarah") ? QStringLiteral("am_michael")
                                                                     : QStringLiteral("af_sarah");
            const double changeAt = timing->now();
            double pressedAt = 0;
            if (pressedDuringChange) {
                pressedAt = timing->now();
                change->changePausedReadConfiguration(option(next));
                state.playback().setIsPlaybackPaused(
                    false); // the play control only toggles the flag meanwhile
            } else {
                change->changePausedReadConfiguration(option(next));
                rig.runUntil([&] { return !state.playback().isPausedVoiceSwitchInProgress(); }, patience);
                rig.runUntil([] { return false; }, 1.0); // the new voice's session waits, paused
                pressedAt = timing->now();
                rig.coordinator->resume();
                state.playback().setIsPlaybackPaused(false);
            }
            rig.runUntil(
                [&] { return timing->first<Events::FirstAudibleOutput>(next, changeAt) >= pressedAt; },
                patience);
            const double sound = timing->first<Events::FirstAudibleOutput>(next, changeAt) - pressedAt;
            const double synthesis = timing->firstSynthesis(next, changeAt);
            if (pressedDuringChange)
                std::printf("%5d  %-15s  %18.1f (%6.1f)  %12.1f  %5.2f (%5.2f)\n", round, "during change",
                            sound * 1000, (sound - settle) * 1000, synthesis * 1000, sound / synthesis,
                            (sound - settle) / synthesis);
            else // the seek settled before the press
                std::printf("%5d  %-15s  %18.1f          %12.1f  %5.2f\n", round, "after change",
                            sound * 1000, synthesis * 1000, sound / synthesis);
            voice = next;
            // Stop the timeline before the next measurement.
            timeline.dropPlaybackAttempts();
            rig.coordinator->interruptActiveSession();
            timeline.clearTimelinePlaybackState();
            timeline.seek().finishTimelineSeek(std::nullopt);
            state.playback().setIsPlaybackPaused(false);
            rig.runUntil([] { return false; }, 0.5);
        }
    return 0;
}
