// The browser-article import loop's single flight, the inbox handler after the state is gone, and the
// final-chunk, page-render wait and flight-recorder hooks.

#include "SettingsFixture.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/lifecycle/StartupHooks.h"

#include <QTemporaryDir>

namespace vz::test {
namespace {

namespace H = StartupHooks;

// Stands in for a real import. The one-second wait leaves room to notify in mid-pass, and the
// entry is added only on completion. The parameters are taken by value because the coroutine runs
// on after the call returns; the list is a pointer and has to outlive it.
Task<void> importing(QStringList* passes, std::shared_ptr<BrowserArticleInboxStore> inbox,
                     std::optional<BrowserArticleSource> source, QString name)
{
    co_await sleepFor(1.0);
    *passes << name + (source == BrowserArticleSource::safari ? QStringLiteral(" as safari") : QString());
}

// The two inboxes the state was given.
H::BrowserArticleInboxes inboxesOf(const AppState& s)
{
    return {s.services().browserArticleInbox, s.services().safariBrowserArticleInbox};
}

class ImportLoopTest : public SettingsTest {
protected:
    // Both inboxes live in the temporary folder, away from the user's own. appInbox is filled when
    // the hook runs, so it stays null until a state's environment has been made.
    ImportLoopTest()
    {
        customize = [this](AppStateEnvironment& env) {
            env.services.browserArticleInbox = std::make_shared<BrowserArticleInboxStore>(
                QUrl::fromLocalFile(folder.filePath(QStringLiteral("app"))));
            env.services.safariBrowserArticleInbox = std::make_shared<BrowserArticleInboxStore>(
                QUrl::fromLocalFile(folder.filePath(QStringLiteral("safari"))));
            appInbox = env.services.browserArticleInbox;
        };
    }
    H::BrowserArticleImporter importer()
    {
        // The name comes from comparing the inbox pointer and the suffix from the source argument,
        // two separate facts. A source passed with the wrong inbox would therefore show up as "app
        // as safari".
        return [this](auto inbox, auto source) {
            return importing(&passes, inbox, source,
                             inbox == appInbox ? QStringLiteral("app") : QStringLiteral("safari"));
        };
    }

    QTemporaryDir folder;
    std::shared_ptr<BrowserArticleInboxStore> appInbox;
    QStringList passes;
};

TEST_F(ImportLoopTest, requestsDuringARunMakeExactlyOneMorePass)
{
    AppState& s = settingsState();
    auto notify = H::browserArticleInboxChangeHandler(s, inboxesOf(s), importer());
    notify();
    executor.advance(0.5); // the first pass is importing the application's inbox
    EXPECT_TRUE(s.capture().isBrowserArticleImportInProgress());
    // These three requests arrive at 0.5 s, during a pass that takes 1 s for each inbox. They
    // merge into one further pass, so the work ends after about 4 s, inside the 10 s allowed.
    notify();
    notify();
    notify();
    executor.advance(10);
    // Four entries make two passes. Two entries would mean the late requests were lost, and eight
    // that each had been given a pass of its own.
    EXPECT_EQ(passes, (QStringList{"app", "safari as safari", "app", "safari as safari"}));
    EXPECT_FALSE(s.capture().isBrowserArticleImportInProgress());
}

TEST_F(ImportLoopTest, anIdleRequestReadsEachInboxOnce)
{
    AppState& s = settingsState();
    // Runs the loop directly, without the change handler, so one request with nothing else under
    // way gives a single pass.
    spawn(executor, H::drainBrowserArticleInboxes(s, inboxesOf(s), importer()));
    executor.advance(10);
    EXPECT_EQ(passes, (QStringList{"app", "safari as safari"}));
}

TEST_F(ImportLoopTest, aNotificationAfterTheStateIsGoneDoesNothing)
{
    // The test owns this state itself so that it can destroy it while the handler is still held.
    auto state = std::make_unique<AppState>(environment());
    auto notify = H::browserArticleInboxChangeHandler(*state, inboxesOf(*state), importer());
    state.reset();
    notify();
    // Zero shows that the handler queued no work once its state was gone.
    EXPECT_EQ(executor.runUntilIdle(), 0);
}

class RecordingSupportCapture final : public SupportCaptureStoring {
public:
    Task<void> setEnabled(bool) override { co_return; }
    Task<void> removeAllReads() override { co_return; }
    Task<std::optional<QByteArray>> exportPackage() override { co_return std::nullopt; }
    // Writes a missing read ID as "none" and leaves empty text empty, so absent values still show
    // up in the log.
    Task<void> record(std::optional<QUuid> readID, qint64 chunkIndex, QString text) override
    {
        recorded << QStringLiteral("%1 %2 %3")
                        .arg(readID ? readID->toString() : QStringLiteral("none"))
                        .arg(chunkIndex)
                        .arg(text);
        co_return;
    }
    QStringList recorded;
};

class RecordingFlightRecorder final : public FlightRecorderSessionControlling {
public:
    // Keeps the flag of each call, so the list shows both how many sessions were opened and with
    // what value.
    Task<void> startAppSession(bool midLaunch) override
    {
        started << midLaunch;
        co_return;
    }
    Task<void> finishAppSession() override { co_return; }
    QList<bool> started;
};

TEST_F(SettingsTest, theFinalChunkGoesToTheSupportCaptureUnchanged)
{
    auto store = std::make_shared<RecordingSupportCapture>();
    customize = [store](AppStateEnvironment& env) { env.services.supportCaptureStore = store; };
    auto hook = H::finalChunkHook(settingsState().services().supportCaptureStore);
    spawn(executor, hook(uuid(7), 3, QStringLiteral("The end.")));
    // Nothing is filtered out: a chunk without a read ID and without text is still passed on,
    // which gives "none 0 " with its trailing blank.
    spawn(executor, hook(std::nullopt, 0, QString()));
    executor.runUntilIdle();
    EXPECT_EQ(store->recorded, (QStringList{uuid(7).toString() + QStringLiteral(" 3 The end."), "none 0 "}));
}

TEST_F(SettingsTest, theFlightRecorderSessionOpensForThisLaunch)
{
    auto recorder = std::make_shared<RecordingFlightRecorder>();
    customize = [recorder](AppStateEnvironment& env) { env.services.flightRecorderSession = recorder; };
    auto handle =
        H::startFlightRecorderSession(settingsState(), settingsState().services().flightRecorderSession);
    executor.runUntilIdle();
    EXPECT_TRUE(handle.isDone());
    // The single false means one session was opened, and not as one that began midway through a
    // launch.
    EXPECT_EQ(recorder->started, QList{false});
}

// Awaiting the handle is what brings out an exception from the task, because isDone() does not
// tell how a task ended. The flag is a pointer, so the caller has to keep it alive until this has
// run.
Task<void> noteFailure(TaskHandle<> wait, bool* failed)
{
    try {
        co_await wait;
    } catch (...) {
        *failed = true;
    }
}

TEST_F(SettingsTest, theDefaultPageRenderWaitIsHalfASecondAndACancelEndsItQuietly)
{
    AppState& s = settingsState();
    const auto wait = spawn(executor, s.services().bookRenderWait());
    // The wait is bracketed from both sides: still pending at 0.49 s and over at 0.51 s, so
    // neither a shorter nor a longer delay would pass.
    executor.advance(0.49);
    EXPECT_FALSE(wait.isDone());
    executor.advance(0.02);
    EXPECT_TRUE(wait.isDone());

    const auto cancelled = spawn(executor, s.services().bookRenderWait());
    // The cancel falls at 0.1 s, well inside the half second, so the wait cannot have ended by
    // itself.
    executor.advance(0.1);
    cancelled.cancel();
    bool failed = false;
    spawn(executor, noteFailure(cancelled, &failed));
    executor.runUntilIdle();
    EXPECT_TRUE(cancelled.isDone());
    EXPECT_FALSE(failed);
}

TEST_F(SettingsTest, withoutARecorderNoSessionTaskStarts)
{
    // No recorder is put into the environment here, and the handle returned is invalid instead of
    // standing for an empty task.
    EXPECT_FALSE(
        H::startFlightRecorderSession(settingsState(), settingsState().services().flightRecorderSession)
            .isValid());
}

} // namespace
} // namespace vz::test
