#pragma once
// A coordinator over the real speech service, the Kokoro adapter and a kestrine process with the
// default payload, on a Qt event loop with a headless audio output. Shared by the end-to-end tests
// and the time-to-first-audio bench. Build-tree paths come from KESTRINE_EXECUTABLE,
// VZ_TEST_PAYLOAD_ROOT (the service's resource root unless one is given) and VZ_APP_RESOURCE_ROOT.

#include "Vevozozu/chunking/ReadNowMachineKey.h"
#include "Vevozozu/chunking/ReadNowPlaybackPolicy.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinator.h"
#include "Vevozozu/playback-coordinator/TTSServiceSpeechSynthesizer.h"
#include "Vevozozu/playback-coordinator/tests/CoordinatorTestAccess.h"
#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/runtime-lifecycle/TindrelXPCAdapter.h"
#include "Vevozozu/speech-service/tests/TTSServiceTestAccess.h"
#include "platform/async/Async.h"
#include "platform/async/QtExecutor.h"
#include "platform/audio/AudioOutputHeadless.h"
#include "shared-identity/EngineIdentifiers.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelBundledAssets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/core/tests/TreePaths.h"
#include <functional>
#include <map>
#include <memory>

namespace vz::testing {

inline QCoreApplication& endToEndApplication()
{
    static int argc = 1;
    static char name[] = "vz_playback_end_to_end";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

struct EndToEndRig {
    // A clocked output renders only in runUntil() and keeps every sample; a real-time one renders
    // on its own thread at the pace of the wall clock.
    explicit EndToEndRig(AudioOutputHeadless::Pacing pacing = AudioOutputHeadless::Pacing::clocked,
                         const QString& serviceResourceRoot = vz::test::treePath(VZ_TEST_PAYLOAD_ROOT))
    {
        endToEndApplication();
        qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData());
        qputenv(KestrineIdentity::executableOverrideVariable().toLatin1().constData(),
                QFile::encodeName(vz::test::treePath(KESTRINE_EXECUTABLE)));
        qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
                QFile::encodeName(serviceResourceRoot));
        loop = std::make_unique<QtExecutor>();

        auto catalog = KokoroVoiceCatalog::load(
            QDir(vz::test::treePath(VZ_APP_RESOURCE_ROOT)).filePath("TindrelVoiceCatalog.json"));
        if (!catalog.ok())
            qFatal("voice catalogue: %s", qPrintable(catalog.error()));
        adapter = TindrelXPCAdapter::create(std::nullopt, &makeTindrelXPCClient,
                                            std::make_shared<KokoroVoiceCatalog>(std::move(*catalog)));

        auto out = std::make_unique<AudioOutputHeadless>(pacing);
        out->setKeepsRenderedSamples(pacing == AudioOutputHeadless::Pacing::clocked);
        output = out.get();
        TTSService::Dependencies deps;
        deps.executor = loop.get();
        deps.audioOutput = std::move(out);
        deps.engineAdapterResolver.tindrel = adapter;
        deps.storage.emplace();
        deps.storage->nativeGeneratedAudioRoot = dir.filePath("generated");
        deps.storage->voicePreviewRoot = dir.filePath("previews");
        service = std::make_shared<TTSService>(std::move(deps));

        ReadNowPlaybackCoordinator::Dependencies d;
        d.executor = loop.get();
        d.ttsService = std::make_shared<TTSServiceSpeechSynthesizer>(service);
        d.predictiveStore = profiles;
        d.detailedDiagnosticsMemoryPressureProvider = [] { return SystemMemoryPressure::normal; };
        d.pronunciationOverrideApplier = std::make_shared<PronunciationOverrideApplier>();
        d.onFinalChunk = [this](std::optional<QUuid> readID, qint64 index, QString text) {
            return onFinalChunk ? onFinalChunk(readID, index, std::move(text)) : nothing();
        };
        d.predictiveEnvironment.machineKey = processMachineKey();
        d.predictiveEnvironment.tindrelRevision = TindrelVellRuntime::revision;
        coordinator = ReadNowPlaybackCoordinator::create(std::move(d));
    }
    ~EndToEndRig()
    {
        coordinator.reset();
        // The service process ends with its connection.
        if (adapter)
            runTask(adapter->unloadForInteractiveRuntimeRetirement(), 5);
        service.reset();
        adapter.reset();
        loop.reset();
    }

    static Task<void> nothing() { co_return; }

    ReadNowPlaybackPlan plan(const QString& text, const QString& voice = QStringLiteral("af_sarah")) const
    {
        ReadNowPlaybackPlan p;
        p.request.id = QUuid::createUuid();
        p.request.text = text;
        p.request.backendID = QString(EngineIdentifier::tindrel);
        p.request.voiceID = voice;
        p.chunks = ReadNowPlaybackPolicy().chunks(text, p.request.backendID);
        p.displayTotalChunks = p.chunks.size();
        return p;
    }

    // Turns the loop until done() holds or the timeout passes; a clocked output renders `speed`
    // seconds of audio per second of wall time meanwhile. True when done() held.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds, double speed = 1.0)
    {
        QElapsedTimer wall;
        wall.start();
        const bool clocked = !output->isRealTime();
        // The loop sleeps until an event arrives; the heartbeat bounds the sleep, and paces the
        // rendering of a clocked output.
        QTimer heartbeat;
        heartbeat.start(clocked ? 1 : 100);
        qint64 renderedNanoseconds = 0;
        while (!done()) {
            if (wall.elapsed() > timeoutSeconds * 1000)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (!clocked)
                continue;
            const qint64 due = qint64(double(wall.nsecsElapsed()) * speed);
            if (!output->isStarted()) {
                renderedNanoseconds = due;
                continue;
            }
            const double rate = output->format().sampleRate;
            const auto frames = std::uint64_t(std::max(0.0, double(due - renderedNanoseconds) * rate / 1e9));
            if (frames >= output->quantumFrames()) {
                // A test process that was not scheduled for a while renders late rather than in
                // one burst, as a device would wait for it.
                const auto rendered = std::min<std::uint64_t>(frames, std::uint64_t(rate / 10));
                output->renderFrames(rendered);
                renderedNanoseconds += qint64(double(rendered) / rate * 1e9);
                if (rendered < frames)
                    renderedNanoseconds = due;
            }
        }
        return true;
    }

    template <class T> std::optional<T> runTask(Task<T> task, double timeoutSeconds)
    {
        auto value = std::make_shared<std::optional<T>>();
        auto handle = spawn(*loop, store(std::move(task), value));
        runUntil([&] { return handle.isDone(); }, timeoutSeconds);
        return *value;
    }
    bool runTask(Task<void> task, double timeoutSeconds)
    {
        auto handle = spawn(*loop, swallow(std::move(task)));
        return runUntil([&] { return handle.isDone(); }, timeoutSeconds);
    }

    std::unique_ptr<QtExecutor> loop;
    QTemporaryDir dir;
    AudioOutputHeadless* output = nullptr;
    std::shared_ptr<TindrelXPCAdapter> adapter;
    std::shared_ptr<TTSService> service;
    TTSServicePrivate& serviceInternals() const { return TTSServiceTestAccess::d(*service); }
    std::shared_ptr<AdaptivePlaybackProfileStore> profiles = std::make_shared<AdaptivePlaybackProfileStore>();
    std::shared_ptr<ReadNowPlaybackCoordinator> coordinator;
    ReadNowPlaybackCoordinator::FinalChunkHandler onFinalChunk;

    ReadNowPlaybackCoordinatorPrivate& internals() const
    {
        return ReadNowPlaybackCoordinatorTestAccess::d(*coordinator);
    }

private:
    template <class T> static Task<void> store(Task<T> task, std::shared_ptr<std::optional<T>> value)
    {
        try {
            *value = co_await std::move(task);
        } catch (...) {
        }
    }
    static Task<void> swallow(Task<void> task)
    {
        try {
            co_await std::move(task);
        } catch (...) {
        }
    }
};

} // namespace vz::testing
