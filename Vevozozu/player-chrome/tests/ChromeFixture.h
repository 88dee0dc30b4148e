/*
 * Builds a presenter whose surroundings the test controls: it asks for screens and player frames
 * through objects the test can change at any time, and it gets fake panels in place of windows.
 * Conflict data goes in through the shared state, while cues, panels and choices are recorded on
 * the way out. Tasks on the executor run only when a test drives it.
 */
#pragma once
// A conflict presenter over fake panels on a hand-driven loop: a state in memory, screens and player
// frames the test sets, a cue counter and the choices recorded.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictPresenter.h"
#include "Vevozozu/player-chrome/tests/FakeMessagePanel.h"
#include "platform/async/ManualExecutor.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it stands in the global namespace beside
// QRectF and not in the testing one.
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace vz::testing {

// An empty optional means that source has no frame; all three start empty, so a test without
// placement data has no player.
class FakePlayerFrames final : public ReadNowPlayerFrameSource {
public:
    std::optional<QRectF> visiblePlayerPanelFrame() const override { return visiblePanel; }
    std::optional<QRectF> lastKnownPlayerFrame() const override { return lastKnown; }
    std::optional<QRectF> backingMiniStripFrame() const override { return miniStrip; }
    std::optional<QRectF> visiblePanel, lastKnown, miniStrip;
};

class RecordingChoices final : public ReadNowPlaybackConflictChoices {
public:
    void addPendingConflictReadToPlaylist() override { made.push_back("add"); }
    void playPendingConflictReadNow() override { made.push_back("playNow"); }
    void discardPendingConflictRead() override { made.push_back("cancel"); }
    std::vector<std::string> made;
};

inline PendingPlaybackConflictRequest conflictRequest(const QString& text)
{
    PendingReadNowPlaybackRequest read;
    read.text = text;
    return {read};
}

// The body is derived from the title, so two calls with the same title and kind give equal
// notices. The duplicate tests rely on that.
inline MenuBarActionFeedback
notice(const QString& title, MenuBarActionFeedback::Kind kind = MenuBarActionFeedback::Kind::readAction)
{
    return {title, QStringLiteral("Something about ") + title + QStringLiteral("."), kind};
}

class ChromeTest : public ::testing::Test {
protected:
    ChromeTest()
    {
        ensureGuiApplication();
        state = std::make_unique<AppState>(AppStateEnvironment::inMemory(executor));
        ReadNowPlaybackConflictPresenter::Windowing windowing;
        windowing.visibleFrames = [this] { return screens; };
        windowing.makePanel = [this](const QRectF& frame) -> std::unique_ptr<ReadNowSharedMessagePanel> {
            auto panel = std::make_unique<FakeMessagePanel>(frame);
            // The panel's screen is fixed when it is made, from the first entry at that moment;
            // later changes to the list do not reach it.
            panel->screen = screens.isEmpty() ? std::nullopt : std::optional<QRectF>(screens.first());
            // Not owned: the presenter gets the panel itself, so an entry can outlive its panel.
            // The size tells how many were ever made.
            panels.push_back(panel.get());
            return panel;
        };
        presenter = std::make_unique<ReadNowPlaybackConflictPresenter>([this] { ++cues; }, true,
                                                                       std::move(windowing));
        presenter->setPlayerFrames(frames);
        presenter->setChoices(choices);
        presenter->setAppState(state.get());
    }

    // The cast holds because the factory above makes nothing but fakes.
    FakeMessagePanel* panel() const { return static_cast<FakeMessagePanel*>(presenter->panel()); }
    void addAutomaticallyAdded(int count)
    {
        QList<PlaybackConflictReadPreview> added;
        for (int i = 0; i < count; ++i)
            added.append({QUuid::createUuid(), QStringLiteral("Added read %1").arg(i + 1)});
        state->conflicts().setAutomaticallyAddedPlaybackConflictReads(added);
    }

    // Declared before the state, which is built on it, and so destroyed after it.
    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    QList<QRectF> screens{QRectF(0, 0, 1440, 875)};
    std::shared_ptr<FakePlayerFrames> frames = std::make_shared<FakePlayerFrames>();
    std::shared_ptr<RecordingChoices> choices = std::make_shared<RecordingChoices>();
    std::vector<FakeMessagePanel*> panels;
    int cues = 0;
    // Declared last and so destroyed first: its callbacks and its state pointer refer to the
    // members above.
    std::unique_ptr<ReadNowPlaybackConflictPresenter> presenter;
};

} // namespace vz::testing
