#pragma once
// A composition environment over a temporary folder: the app-owned folders, the shortcut app group and the
// preferences all live below it, the speech service plays into a headless output (clocked, or in real
// time) and no hot key reaches the desktop. Each storage step can be made to fail.

#include "Vevozozu/app-state/services/BookReadingServices.h"
#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/app/SpeechServiceAssembly.h"
#include "Vevozozu/playlist/LegacyPlaybackStatisticsRelocation.h"
#include "platform/async/ManualExecutor.h"
#include "platform/audio/AudioOutputHeadless.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/ProductIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace vz::test {

// A book window that stays where it is and turns its pages when asked; what its pages read is the test's.
struct ObligingBook : BookOCRRecognizing, BookPageTurning {
    Task<Status<OCRCaptureError>> verifyPageWindow(OCRSelectionRegion, qint32,
                                                   BookSourceWindowGuard&) override
    {
        co_return Unit{};
    }
    bool preflightPostEventAccess() override { return true; }
    Task<bool> requestPostEventAccess() override { co_return true; }
    Task<Status<BookPageTurnError>> turnPage(BookPageTurnKey, BookPageTurnTarget) override
    {
        co_return Unit{};
    }
};

struct StorageFailures {
    bool appOwned = false;
    bool legacyMove = false;
    bool shortcutContainer = false;
    bool shortcutSuite = false;
};

class CompositionFixture {
public:
    // The player's texts are laid out in its fonts: an offscreen GUI application.
    CompositionFixture() { testing::ensureGuiApplication(); }
    QTemporaryDir dir;
    ManualExecutor loop;
    std::shared_ptr<InMemoryPreferenceStore> standard = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<InMemoryPreferenceStore> fallbackShortcutSuite =
        std::make_shared<InMemoryPreferenceStore>();
    StorageFailures failures;
    bool testModel = false;
    // Clocked: nothing plays until a test renders frames; real time: the audio plays as on a device.
    AudioOutputHeadless::Pacing pacing = AudioOutputHeadless::Pacing::clocked;

    // The main loop's work and the windows' events, until `done` or the time is up.
    bool serveUntil(const std::function<bool()>& done, int timeoutMilliseconds = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMilliseconds)
                return false;
            loop.runUntilIdle();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return true;
    }
    // The same with the loop's clock kept at the real one, for audio that plays in real time.
    bool serveInRealTimeUntil(const std::function<bool()>& done, int timeoutMilliseconds = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 served = 0;
        while (!done()) {
            if (clock.elapsed() > timeoutMilliseconds)
                return false;
            const qint64 now = clock.elapsed();
            loop.advance(double(now - served) / 1000);
            served = now;
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return true;
    }

    AppStoragePaths paths() const
    {
        const auto at = [this](const char* name) {
            return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name)));
        };
        return AppStoragePaths({at("config"), at("data"), at("state"), at("cache")});
    }

    CompositionEnvironment environment()
    {
        using StorageError = ShortcutHelperSharedStorage::StorageError;
        CompositionEnvironment environment = CompositionEnvironment::live(loop, standard);
        environment.appStoragePaths = [this]() -> Result<AppStoragePaths, AppStoragePaths::ResolutionError> {
            if (failures.appOwned)
                return fail(AppStoragePaths::ResolutionError{QStringLiteral("Application Support")});
            return paths();
        };
        environment.relocateLegacyStatistics = [this](const AppStoragePaths& p) -> Status<QString> {
            if (failures.legacyMove)
                return fail(QStringLiteral("the disk is read-only"));
            return relocateLegacyPlaybackStatisticsDatabase(p);
        };
        environment.shortcutStorage = [this]() -> Result<ShortcutHelperSharedStorage, StorageError> {
            if (failures.shortcutContainer)
                return fail(StorageError{QStringLiteral("The App Group container could not be resolved.")});
            return ShortcutHelperSharedStorage(QUrl::fromLocalFile(dir.filePath(QStringLiteral("group"))),
                                               QString());
        };
        environment.shortcutSuite = [this]() -> Result<std::shared_ptr<PreferenceStore>, StorageError> {
            if (failures.shortcutSuite)
                return fail(
                    StorageError{QStringLiteral("The App Group preferences suite could not be opened.")});
            return ShortcutHelperSharedStorage::sharedDefaults(
                dir.filePath(QStringLiteral("group-preferences")));
        };
        environment.keyboardShortcutFallback = [this] { return fallbackShortcutSuite; };
        environment.fallbackBrowserArticleInbox = [this] {
            return BrowserArticleInboxStore(
                QUrl::fromLocalFile(dir.filePath(QStringLiteral("fallback-inbox"))));
        };
        environment.safariBrowserArticleInbox = [this] {
            return BrowserArticleInboxStore(
                QUrl::fromLocalFile(dir.filePath(QStringLiteral("safari-inbox"))));
        };
        environment.makeSpeechService = [this](Executor& mainLoop,
                                               std::shared_ptr<const EngineSpeedSettings> speeds) {
            TTSService::Dependencies deps =
                liveSpeechServiceDependencies(mainLoop, std::move(speeds), paths());
            deps.audioOutput = std::make_unique<AudioOutputHeadless>(pacing);
            deps.previewOutputFactory = [] { return std::make_unique<AudioOutputHeadless>(); };
            return std::make_shared<TTSService>(std::move(deps));
        };
        environment.makeHotKeyRegistrar = [] {
            return std::make_unique<UnavailableHotKeyRegistrar>(QStringLiteral("tests reach no desktop"));
        };
        environment.makeIdleUnloadOverlayPresenter = nullptr;
        environment.makeShortcutHelperManager = nullptr;
        environment.permissions = [] {
            return PermissionSnapshot{AccessibilityPermissionState::granted,
                                      ScreenRecordingPermissionState::granted};
        };
        environment.temporaryFolder = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(environment.temporaryFolder);
        environment.speaksWithTestModel = [this] { return testModel; };
        return environment;
    }
};

// The flight recorder's interaction log under `folder`: its lines, of the one session there; none without
// one.
inline QStringList recordedInteractionLines(const QString& folder)
{
    QDirIterator it(folder, {QStringLiteral("interaction-state.jsonl")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (!it.hasNext())
        return {};
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace vz::test
