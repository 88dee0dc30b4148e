/*
 * Checks that the actions built for the overlay view reach the state, the reading session and the
 * presenter in the right order. Fakes for the first two and callbacks for the third write to one
 * shared log, so comparing a single list proves which calls were made, with which arguments and in
 * what sequence. The last test checks a watcher that tells the session when the observed timeline
 * id changes.
 */
#include "Vevozozu/player-views/ReadNowOverlayProductionView.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

// One log for the state, the session and the presenter, so the order across them shows.
struct Log {
    QStringList calls;
};

struct FakeHost final : ReadNowOverlayProductionHost {
    explicit FakeHost(Log& log) : log(log) {}
    Log& log;
    // Returned as the follow-playback setting, and seen again as the argument of "session.return".
    bool follows = false;
    // Real state and not just a log entry, so what is read back during a navigator drag reflects
    // the calls made before it.
    std::optional<qsizetype> preview;
    void requestReadNowStop() override { log.calls << "state.stop"; }
    void toggleReadNowOverlayMiniStripInformation() override { log.calls << "state.toggleInformation"; }
    void updateMiniStripTextLaneWidth(double w, bool refresh) override
    {
        log.calls << QStringLiteral("state.laneWidth %1 %2").arg(w).arg(refresh);
    }
    void applySentenceStep(int step) override { log.calls << QStringLiteral("state.sentence %1").arg(step); }
    void stepReadNowQueueItem(int step) override { log.calls << QStringLiteral("state.queue %1").arg(step); }
    void beginOverlayScrub() override { log.calls << "state.beginScrub"; }
    void previewOverlayScrub(double s) override
    {
        log.calls << QStringLiteral("state.previewScrub %1").arg(s);
    }
    void commitOverlayScrub(double s) override { log.calls << QStringLiteral("state.commitScrub %1").arg(s); }
    std::optional<qsizetype> playlistNavigatorPreviewIndex() const override { return preview; }
    // Does not log. A cancel that empties the preview therefore leaves no trace in the call list,
    // and the test has to look at the field itself.
    void setPlaylistNavigatorPreviewIndex(std::optional<qsizetype> index) override { preview = index; }
    void previewPlaylistNavigator(qsizetype index) override
    {
        preview = index;
        log.calls << QStringLiteral("state.navigatorPreview %1").arg(index);
    }
    void commitPlaylistNavigator(qsizetype index) override
    {
        // Committing ends the preview in the host itself, before the call is logged.
        preview.reset();
        log.calls << QStringLiteral("state.navigatorCommit %1").arg(index);
    }
    bool textInspectionFollowPlaybackEnabled() const override { return follows; }
};

struct FakeSession final : ReadNowReadingSessionNavigation {
    explicit FakeSession(Log& log) : log(log) {}
    Log& log;
    void beginPlaylistOpen() override { log.calls << "session.beginPlaylistOpen"; }
    void returnToPlayback(bool follows) override
    {
        log.calls << QStringLiteral("session.return %1").arg(follows);
    }
    void syncTimelineID(const std::optional<QUuid>& id) override
    {
        // Four characters are enough to tell the test's ids apart, and "none" stands for an absent
        // id.
        log.calls << QStringLiteral("session.sync %1")
                         .arg(id ? id->toString(QUuid::WithoutBraces).left(4) : "none");
    }
};

struct ProductionActionsTest : ::testing::Test {
    ProductionActionsTest()
    {
        ReadNowOverlayProductionCallbacks callbacks;
        callbacks.onChangePresentation = [this](ReadNowOverlayIdlePresentation p, const QString& reason) {
            log.calls << QStringLiteral("presenter.present %1 %2").arg(int(p)).arg(reason);
        };
        callbacks.onInteractionBegan = [this] { log.calls << "presenter.interactionBegan"; };
        callbacks.onInteractionEnded = [this] { log.calls << "presenter.interactionEnded"; };
        callbacks.onMiniStripTextLaneWidthChanged = [this](double w) {
            log.calls << QStringLiteral("presenter.laneWidth %1").arg(w);
        };
        actions = makeReadNowOverlayProductionActions(host, session, callbacks);
    }
    // Declared before the two fakes because members are initialised in this order and both fakes
    // bind a reference to it.
    Log log;
    FakeHost host{log};
    FakeSession session{log};
    ReadNowOverlayPresentationActions actions;
};

TEST_F(ProductionActionsTest, positionMovesPrepareTheSessionFirstAndPreviewsDoNot)
{
    // The two steps and the commit each return the session to playback before the state moves,
    // passing the follow setting read at that moment: 0 for the first, 1 after the change.
    // Beginning and previewing a scrub leave the session alone.
    actions.onStepCurrentMessage(-1);
    host.follows = true;
    actions.onStepQueueItem(2);
    actions.onBeginScrub();
    actions.onChangeScrub(4);
    actions.onCommitScrub(5);
    EXPECT_EQ(log.calls, (QStringList{"session.return 0", "state.sentence -1", "session.return 1",
                                      "state.queue 2", "state.beginScrub", "state.previewScrub 4",
                                      "session.return 1", "state.commitScrub 5"}));
}

TEST_F(ProductionActionsTest, theNavigatorDragIsOneInteractionAndStopNeverCloses)
{
    // The first preview begins the interaction and the second one continues it, so
    // "interactionBegan" appears once.
    actions.onPlaylistNavigatorPreview(3);
    actions.onPlaylistNavigatorPreview(4);
    actions.onPlaylistNavigatorCancel();
    EXPECT_FALSE(host.preview) << "the cancel empties the preview";
    // A commit with no preview before it still ends an interaction, after the state has been
    // moved. The stop that follows reaches the state and makes no presenter call.
    actions.onPlaylistNavigatorCommit(1);
    actions.onStop();
    EXPECT_EQ(log.calls,
              (QStringList{"state.navigatorPreview 3", "presenter.interactionBegan",
                           "state.navigatorPreview 4", "presenter.interactionEnded", "session.return 0",
                           "state.navigatorCommit 1", "presenter.interactionEnded", "state.stop"}));
}

TEST_F(ProductionActionsTest, openPlaylistAndLaneWidthReachTheStateBeforeThePresenter)
{
    actions.onOpenPlaylist();
    // The state receives the width first, with its refresh flag set, and then the presenter is
    // told.
    actions.onMiniStripTextLaneWidthChanged(466);
    actions.onToggleMiniStripInformation();
    EXPECT_EQ(log.calls,
              (QStringList{"session.beginPlaylistOpen", "presenter.present 0 open_playlist",
                           "state.laneWidth 466 1", "presenter.laneWidth 466", "state.toggleInformation"}));
}

TEST(PlaybackTimelineWatcherTest, syncsOnceWhenFirstShownAndOnEveryChange)
{
    Log log;
    FakeSession session{log};
    ReadNowPlaybackTimelineWatcher watcher(session);
    const QUuid a = QUuid::fromString(QStringLiteral("{aaaa0000-0000-0000-0000-000000000000}"));
    // The first observation is reported even though the id is absent, so the watcher has to tell
    // "nothing observed yet" from "no id". The five observations give three syncs, as the two
    // repeats are dropped.
    watcher.observe(std::nullopt);
    watcher.observe(std::nullopt);
    watcher.observe(a);
    watcher.observe(a);
    watcher.observe(std::nullopt);
    EXPECT_EQ(log.calls, (QStringList{"session.sync none", "session.sync aaaa", "session.sync none"}));
}

} // namespace
} // namespace vz
