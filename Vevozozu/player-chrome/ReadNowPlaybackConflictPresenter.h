#pragma once
// The one presenter of the shared message panel: the "New read is ready" chooser while a new read waits,
// otherwise action notices one at a time, later ones queued behind the chooser and behind each other,
// never twice. It places the panel over the player, keeps it inside its screen when the screens change,
// remembers where the user dragged it for the content shown, and plays the arrival cue whenever new
// content comes up. The application state drives it; it decides nothing about reads. Main thread only;
// no timers.

#include "Vevozozu/app-state/services/ConflictAndFeedbackPresenting.h"
#include "Vevozozu/player-chrome/detail/ReadNowPlaybackConflictChooser.h"
#include "Vevozozu/player-chrome/detail/ReadNowSharedMessagePanel.h"

#include <QPointer>
#include <deque>

namespace vz {

// What the presenter reads of the player presenter.
class ReadNowPlayerFrameSource {
public:
    virtual ~ReadNowPlayerFrameSource() = default;
    // The player panel's frame while it exists and is visible.
    virtual std::optional<QRectF> visiblePlayerPanelFrame() const = 0;
    virtual std::optional<QRectF> lastKnownPlayerFrame() const = 0;
    virtual std::optional<QRectF> backingMiniStripFrame() const = 0;
};

// No chooser can be shown: read start then never holds a read for a choice.
class UnavailableReadNowPlaybackConflictPresenter final : public ReadNowPlaybackConflictPresenting {
public:
    void refreshAppearance(AppState&) override {}
    bool isAvailable() const override { return false; }
    void presentConflict(AppState&) override {}
    void dismissConflict() override {}
};

class ReadNowPlaybackConflictPresenter final : public ConflictAndFeedbackPresenting {
public:
    struct Windowing {
        ReadNowSharedMessagePanelFactory makePanel; // required
        // The screens' visible frames, the main (primary) screen first.
        std::function<QList<QRectF>()> visibleFrames = [] { return QList<QRectF>(); };
        std::function<bool()> reducesMotion = [] { return false; };
    };
    ReadNowPlaybackConflictPresenter(std::function<void()> playArrivalCue, bool ordersWindowsOnscreen,
                                     Windowing windowing);
    ~ReadNowPlaybackConflictPresenter() override;

    // Wiring after the state exists.
    void setAppState(AppState* state);
    void setPlayerFrames(std::shared_ptr<ReadNowPlayerFrameSource> frames)
    {
        m_playerFrames = std::move(frames);
    }
    void setChoices(std::shared_ptr<ReadNowPlaybackConflictChoices> choices)
    {
        m_choices = std::move(choices);
    }
    // The windows it makes are going: closes the panel now and makes no other. The state may hold this
    // presenter a while longer; it then shows nothing.
    void detach();

    // ReadNowPlaybackConflictPresenting
    bool isAvailable() const override { return true; }
    void showConflictChooser(AppState& state);
    void refreshAppearance(AppState& state) override;
    void hideConflictChooser();
    void presentConflict(AppState& state) override { showConflictChooser(state); }
    void dismissConflict() override { hideConflictChooser(); }

    // MenuBarActionFeedbackPresenting
    void present(const MenuBarActionFeedback& feedback) override;
    void withdrawBookReadingSuspensionFeedback() override;

    // The notice's OK.
    void acknowledgeActiveFeedback();
    // The screens were added, removed or rearranged.
    void screenParametersDidChange() { refitPanelToScreen(); }

    // Read-only views for the application's glue and for tests.
    ReadNowSharedMessagePanel* panel() const { return m_panel.get(); }
    bool isShowingConflict() const { return m_isShowingConflict; }
    const std::optional<MenuBarActionFeedback>& activeFeedback() const { return m_activeFeedback; }
    const std::deque<MenuBarActionFeedback>& queuedFeedback() const { return m_queuedFeedback; }
    const std::optional<QRectF>& userMovedFrame() const { return m_userMovedFrame; }
    const std::optional<QRectF>& interruptedFeedbackFrame() const { return m_interruptedFeedbackFrame; }
    // Where the panel goes for the content due now.
    QRectF panelFrame() const { return placement().frame; }
    // The visible frame of the screen the player is on (the main screen's without a player frame).
    std::optional<QRectF> screenVisibleFrame(const std::optional<QRectF>& playerFrame) const;

private:
    struct Placement {
        QRectF frame;
        std::optional<ReadNowActionNoticeLayout> noticeLayout;
    };
    std::optional<QRectF> playerFrame() const;
    Placement placement() const;
    void renderPanel();
    void showNextQueuedFeedbackOrClose();
    void closePanel();
    void refitPanelToScreen();
    void windowDidMove();
    void windowWillClose();

    std::function<void()> m_playArrivalCue;
    bool m_ordersWindowsOnscreen;
    Windowing m_windowing;
    QPointer<AppState> m_appState;
    std::shared_ptr<ReadNowPlayerFrameSource> m_playerFrames;
    std::shared_ptr<ReadNowPlaybackConflictChoices> m_choices;
    std::unique_ptr<ReadNowSharedMessagePanel> m_panel;
    bool m_isProgrammaticClose = false;
    bool m_isProgrammaticMove = false;
    bool m_isShowingConflict = false;
    std::optional<MenuBarActionFeedback> m_activeFeedback;
    std::deque<MenuBarActionFeedback> m_queuedFeedback;
    std::optional<QRectF> m_userMovedFrame;
    std::optional<QRectF> m_interruptedFeedbackFrame;
};

} // namespace vz
