#pragma once
// What the benchmarks of the application as the composition root puts it together share: a composition
// environment over a temporary home with the speech service on a real-time headless output, a meter of
// the main loop's stalls, the loop served for a while, and a text of the benchmark passages of any size.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/app/SpeechServiceAssembly.h"
#include "Vevozozu/chunking/ReadNowBenchmarkDraftPreset.h"
#include "Vevozozu/playlist/LegacyPlaybackStatisticsRelocation.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "platform/async/Async.h"
#include "platform/audio/AudioOutputHeadless.h"
#include "platform/core/ProcessFacts.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/ProductIdentity.h"
#include "tindrel-native-support/KestrineIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vz::bench {

class Presenter final : public vz::test::ShowsNothingPresenter {};

inline double threadCPUSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double residentMB()
{
    return double(ProcessFacts().residentMemoryBytes().value_or(0)) / (1024 * 1024);
}

// The benchmark passages, repeated up to the size.
inline QString textOfSize(qsizetype characters)
{
    QStringList passages;
    for (auto preset : ReadNowBenchmarkDraftPreset::allCases())
        if (auto text = preset.draftText())
            passages << *text;
    QString out;
    out.reserve(characters + 4096);
    while (out.size() < characters)
        for (const QString& p : passages) {
            out += p;
            out += QStringLiteral("\n\n");
            if (out.size() >= characters)
                break;
        }
    out.truncate(characters);
    return out;
}

// The composition environment of the application over a temporary home, the speech service playing
// into a real-time headless output, and no desktop services.
inline CompositionEnvironment environment(Executor& loop, const QTemporaryDir& home)
{
    const auto paths = [&home] {
        const auto at = [&home](const char* name) {
            return QUrl::fromLocalFile(home.filePath(QString::fromLatin1(name)));
        };
        return AppStoragePaths({at("config"), at("data"), at("state"), at("cache")});
    };
    CompositionEnvironment env =
        CompositionEnvironment::live(loop, std::make_shared<InMemoryPreferenceStore>());
    env.appStoragePaths = [paths]() -> Result<AppStoragePaths, AppStoragePaths::ResolutionError> {
        return paths();
    };
    env.relocateLegacyStatistics = [](const AppStoragePaths& p) {
        return relocateLegacyPlaybackStatisticsDatabase(p);
    };
    const QString group = home.filePath(QStringLiteral("group"));
    const QString groupPreferences = home.filePath(QStringLiteral("group-preferences"));
    env.shortcutStorage =
        [group]() -> Result<ShortcutHelperSharedStorage, ShortcutHelperSharedStorage::StorageError> {
        return ShortcutHelperSharedStorage(QUrl::fromLocalFile(group), QString());
    };
    env.shortcutSuite = [groupPreferences]() {
        return ShortcutHelperSharedStorage::sharedDefaults(groupPreferences);
    };
    const auto fallbackSuite = std::make_shared<InMemoryPreferenceStore>();
    env.keyboardShortcutFallback = [fallbackSuite] { return fallbackSuite; };
    const QString fallbackInbox = home.filePath(QStringLiteral("fallback-inbox"));
    const QString otherInbox = home.filePath(QStringLiteral("other-inbox"));
    env.fallbackBrowserArticleInbox = [fallbackInbox] {
        return BrowserArticleInboxStore(QUrl::fromLocalFile(fallbackInbox));
    };
    env.safariBrowserArticleInbox = [otherInbox] {
        return BrowserArticleInboxStore(QUrl::fromLocalFile(otherInbox));
    };
    env.makeSpeechService = [paths](Executor& mainLoop, std::shared_ptr<const EngineSpeedSettings> speeds) {
        TTSService::Dependencies deps = liveSpeechServiceDependencies(mainLoop, std::move(speeds), paths());
        deps.audioOutput = std::make_unique<AudioOutputHeadless>(AudioOutputHeadless::Pacing::realTime);
        deps.previewOutputFactory = [] { return std::make_unique<AudioOutputHeadless>(); };
        return std::make_shared<TTSService>(std::move(deps));
    };
    env.makeHotKeyRegistrar = [] {
        return std::make_unique<UnavailableHotKeyRegistrar>(QStringLiteral("a bench"));
    };
    env.makeIdleUnloadOverlayPresenter = nullptr;
    env.makeShortcutHelperManager = nullptr;
    env.permissions = [] {
        return PermissionSnapshot{AccessibilityPermissionState::granted,
                                  ScreenRecordingPermissionState::granted};
    };
    env.temporaryFolder = home.filePath(QStringLiteral("tmp"));
    QDir().mkpath(env.temporaryFolder);
    env.speaksWithTestModel = [] { return true; };
    return env;
}

inline void serveFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool serveUntil(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The main thread's time spent waiting for a processor (the kernel's run-queue delay), in ms.
inline double runQueueMilliseconds()
{
    const auto schedule = ProcessFacts().currentThreadSchedule();
    return schedule ? schedule->waitingSeconds * 1e3 : 0;
}

// Counts how late a 5 ms timer fires on the main loop: the longest delay since the last reading. A delay
// over 50 ms is kept with what the thread did meanwhile: computing, waiting for a processor (a loaded
// machine), or neither (blocked, in a file write say).
class StallMeter {
public:
    struct Stall {
        double atSeconds, lateMs, computingMs, waitingMs;
    };
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = double(m_clock.nsecsElapsed()) / 1e6;
            const double cpu = threadCPUSeconds() * 1e3;
            const double waiting = runQueueMilliseconds();
            const double late = now - m_last - 5.0;
            m_worstSinceReading = std::max(m_worstSinceReading, late);
            m_worst = std::max(m_worst, late);
            if (late > 50)
                m_stalls.push_back({now / 1e3, late, cpu - m_lastCPU, waiting - m_lastWaiting});
            m_last = now;
            m_lastCPU = cpu;
            m_lastWaiting = waiting;
        });
        m_clock.start();
        m_lastCPU = threadCPUSeconds() * 1e3;
        m_lastWaiting = runQueueMilliseconds();
        m_timer.start();
    }
    double takeWorst() { return std::exchange(m_worstSinceReading, 0.0); }
    double worst() const { return m_worst; }
    const std::vector<Stall>& stalls() const { return m_stalls; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_lastCPU = 0;
    double m_lastWaiting = 0;
    double m_worstSinceReading = 0;
    double m_worst = 0;
    std::vector<Stall> m_stalls;
};

// Starts a read of `text` as a read of the clipboard does and serves the loop until it sounds: the seconds
// that took, or none (said on stderr) when it does not within two minutes.
inline std::optional<double> readUntilItSounds(Executor& loop, LiveAppState& live, const QString& text)
{
    QElapsedTimer started;
    started.start();
    spawn(loop, live.readStart->startReadNow(text, ContentSource::clipboard, std::nullopt, std::nullopt,
                                             std::nullopt, ReadActionOrigin::menuBar));
    if (!serveUntil([&] { return live.state->playback().isPlayingAudio(); }, 120)) {
        std::fprintf(stderr, "the read did not start: %s\n",
                     qPrintable(live.state->status().playbackStatus()));
        return std::nullopt;
    }
    return double(started.elapsed()) / 1000;
}

// The speech service runs the built kestrine with the test payload (tones without the Kokoro weights).
inline void speakWithTheTestPayload()
{
    qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData());
    qputenv(KestrineIdentity::executableOverrideVariable().toLatin1().constData(),
            QFile::encodeName(vz::test::treePath(KESTRINE_EXECUTABLE)));
    qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
            QFile::encodeName(vz::test::treePath(VZ_TEST_PAYLOAD_ROOT)));
}

} // namespace vz::bench
