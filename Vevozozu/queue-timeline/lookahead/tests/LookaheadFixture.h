#pragma once
// A state on a hand-driven loop with one item playing and reads queued after it, the lookahead over a
// scripted speech service (each chunk takes a set time on the loop's clock and becomes a file) and the
// state's own stand-in neighbours with levers for the cache allowance and a failing restore, and the
// listener's position set on the player's clock.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/queue-timeline/lookahead/tests/support/StateQueueLookaheadHost.h"
#include "platform/async/Awaitables.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace vz::test {

inline const QString kokoro{EngineIdentifier::tindrel};
inline const QString pocket{EngineIdentifier::pocketTTS};

class ScriptedLookaheadSpeech final : public QueueLookaheadSpeech {
public:
    struct Synthesis {
        qint64 index;
        QString text;
        std::optional<QUrl> outputURL;
        std::optional<PlaylistSynthesisSettingsPayload> settings;
    };

    QTemporaryDir folder;
    double secondsPerChunk = 1.0;         // loop time each synthesis takes
    QHash<qint64, double> secondsByChunk; // per chunk index, in place of secondsPerChunk
    double chunkDurationSeconds = 10.0;   // audio each chunk yields
    QSet<qint64> failingChunks;
    bool ignoresCancellation = false; // the engine finishes a chunk whatever its caller does
    bool prepareFails = false;
    bool workerCountFails = false;
    QStringList calls; // "prepare <engine> <voice> <workers>", "workers <count> <engine>"
    QList<Synthesis> syntheses;
    QList<qint64> finished; // chunk indexes in the order they finished
    QStringList files;
    int inFlight = 0;
    int maxInFlight = 0;

    Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount) override
    {
        calls << QStringLiteral("prepare %1 %2 %3").arg(backendID, voiceID).arg(workerCount);
        if (prepareFails)
            throw DomainError(QStringLiteral("Vevozozu.TTSService"), 187, QStringLiteral("unavailable"));
        co_return;
    }
    Task<void> setNativeWorkerCount(int workerCount, QString backendID) override
    {
        calls << QStringLiteral("workers %1 %2").arg(workerCount).arg(backendID);
        if (workerCountFails)
            throw DomainError(QStringLiteral("Vevozozu.TTSService"), 2, QStringLiteral("not wired"));
        co_return;
    }
    Task<PreparedAudioChunk> synthesizeChunkAudio(qint64 index, QString text, QString backendID,
                                                  QString voiceID, std::optional<QUrl> outputURL,
                                                  std::optional<PlaylistSynthesisSettingsPayload> settings,
                                                  SynthesisTextProjection projection) override
    {
        syntheses.append({index, text, outputURL, settings});
        maxInFlight = std::max(maxInFlight, ++inFlight);
        bool cancelled = false;
        try {
            const double seconds = secondsByChunk.value(index, secondsPerChunk);
            if (ignoresCancellation)
                co_await withoutCancellation(sleeping(seconds));
            else
                co_await sleepFor(seconds);
        } catch (const CancellationError&) {
            cancelled = true;
        }
        --inFlight;
        if (cancelled)
            throw CancellationError();
        if (failingChunks.contains(index))
            throw DomainError(QStringLiteral("Vevozozu.TTSService"), 174, QStringLiteral("not available"));
        finished.append(index);
        const QString path = outputURL ? outputURL->toLocalFile()
                                       : folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                                         QStringLiteral(".wav"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("RIFF");
        file.close();
        files.append(path);
        PreparedAudioChunk chunk;
        chunk.chunkIndex = index;
        chunk.audioURL = QUrl::fromLocalFile(path);
        chunk.sampleRate = 24000;
        chunk.durationSeconds = chunkDurationSeconds;
        co_return chunk;
    }
    QString generatedAudioFolder() const override { return folder.path(); }

private:
    static Task<void> sleeping(double seconds) { co_await sleepFor(seconds); }
};

class TestLookaheadHost final : public StateQueueLookaheadHost {
public:
    using StateQueueLookaheadHost::StateQueueLookaheadHost;

    bool restoreFails = false;
    int restored = 0;
    double resolveSeconds = 0; // loop time the voice resolution takes

    Task<bool> resolveInvalidatedVoice(QueueItem item) override
    {
        if (resolveSeconds > 0)
            co_await sleepFor(resolveSeconds);
        co_return co_await StateQueueLookaheadHost::resolveInvalidatedVoice(std::move(item));
    }

    Task<QueueItem> restoreSavedAudio(QueueItem item)
    {
        ++restored;
        if (restoreFails)
            throw DomainError(QStringLiteral("Vevozozu.PlaylistAudioCache"), 4,
                              QStringLiteral("The manifest is damaged."));
        co_return item;
    }
};

class LookaheadTest : public ::testing::Test {
public:
    void SetUp() override
    {
        speech = std::make_shared<ScriptedLookaheadSpeech>();
        rebuild(AppStateEnvironment::inMemory(executor));
    }
    // A fresh state over `env`, with its own host and lookahead over the fixture's speech. A case that starts
    // over this way drops what it had first, each part before the state it holds.
    void rebuild(AppStateEnvironment env)
    {
        TearDown();
        host.reset();
        state.reset();
        state = std::make_unique<AppState>(std::move(env));
        host = std::make_shared<TestLookaheadHost>(*state);
        lookahead = makeLookahead();
    }
    // Over the fixture's state, speech and host as they are now.
    std::unique_ptr<QueueLookahead> makeLookahead()
    {
        return std::make_unique<QueueLookahead>(QueueLookahead::Dependencies::fromServices(
            state->services(), *state, host->cache(), host->timeline(), speech, host,
            [host = host.get()](QueueItem item) { return host->restoreSavedAudio(std::move(item)); }));
    }
    void TearDown() override
    {
        lookahead.reset();
        executor.runUntilIdle();
    }

    // An item of `chunks` chunks of 10 s each, the first `prepared` of them with audio.
    static QueueItem item(int chunks, int prepared,
                          PlaybackTimelineState playbackState = PlaybackTimelineState::upNext,
                          const QString& backendID = kokoro)
    {
        QueueItem queued;
        queued.id = QUuid::createUuid();
        queued.backendID = backendID;
        queued.voiceID = QStringLiteral("af_sarah");
        queued.playbackState = playbackState;
        for (int i = 0; i < chunks; ++i) {
            QueueItemPlaybackChunk chunk;
            chunk.id = i;
            chunk.text = QStringLiteral("Chunk %1 of the read").arg(i);
            chunk.estimatedDurationSeconds = 10;
            if (i < prepared)
                chunk.retainedAudioURL = QUrl::fromLocalFile(QStringLiteral("/prepared/%1.wav").arg(i));
            queued.playbackChunks.append(chunk);
        }
        return queued;
    }
    // The first item plays, every chunk of it prepared by its session; the others follow it.
    void playing(QList<QueueItem> items)
    {
        state->queue().setQueueItems(items);
        state->timeline().setCurrentPlaybackItemID(items.front().id);
        lookahead->allowQueueLookaheadAfter(items.front().id);
    }
    // Where the listener stands in the current item, as the player's clock tells it.
    void listenedFor(double seconds)
    {
        auto& progress = state->playerProgress().overlayPlaybackProgress;
        if (!progress)
            progress.emplace();
        progress->latestAudioElapsedSeconds = seconds;
    }
    const QueueItem& queued(qsizetype index) const { return state->queue().queueItems().at(index); }
    qsizetype preparedChunks(qsizetype index) const
    {
        const auto& chunks = queued(index).playbackChunks;
        return std::count_if(chunks.cbegin(), chunks.cend(),
                             [](const auto& c) { return c.retainedAudioURL.has_value(); });
    }
    BackgroundPreparation& work() const { return state->backgroundPreparation(); }
    bool running() const { return work().queueLookaheadTask().isValid(); }

    template <class T> T run(Task<T> task)
    {
        std::optional<T> result;
        auto handle = spawn(executor, store(std::move(task), &result));
        executor.runUntilIdle();
        EXPECT_TRUE(handle.isDone());
        return std::move(result).value_or(T{});
    }
    template <class T> static Task<void> store(Task<T> task, std::optional<T>* out)
    {
        *out = co_await std::move(task);
    }

    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    std::shared_ptr<ScriptedLookaheadSpeech> speech;
    std::shared_ptr<TestLookaheadHost> host;
    std::unique_ptr<QueueLookahead> lookahead;
};

} // namespace vz::test
