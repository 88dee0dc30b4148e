/*
 * Entry points change what is due (the chooser flag, one active notice, the queue), then
 * renderPanel() or showNextQueuedFeedbackOrClose() makes the single panel match. placement() works
 * out its frame from the content's size, the player's frame and the player's screen, and
 * fittedFrame() applies the margins. Two flags mark moves and closes made from here, so that the
 * panel's callbacks can tell them from the user's. Coordinates have y growing upwards, so minY is
 * a bottom edge. No panel comes up before a state is known.
 */
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictPresenter.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-presenter/ReadNowThemeColorScheme.h"
#include "Vevozozu/player-views/ReadNowBarTheme.h"

#include <algorithm>

namespace vz {

namespace {

using Kind = MenuBarActionFeedback::Kind;

// Limits for a view that cannot report its content's height yet; the widths are equal, so just the
// height can vary.
constexpr QSizeF chooserMinimumSize{readNowPlaybackConflictPanelWidth, 264};
constexpr QSizeF chooserMaximumSize{readNowPlaybackConflictPanelWidth, 408};

} // namespace

// Shrinks and shifts a frame into the visible area less its margins. On a 1000 by 800 screen at
// the origin the margins are 12, leaving 976 by 776 from (12, 12); a frame 264 high leaves 512
// spare, so the full 76 is reserved and the lowest y is 88.
QRectF ReadNowSharedMessagePanel::fittedFrame(const QRectF& frame, const QRectF& visible)
{
    const double dx = std::min(visible.width() / 10, 12.0);
    const double dy = std::min(visible.height() / 10, 12.0);
    QRectF area(minX(visible) + dx, minY(visible) + dy, visible.width() - 2 * dx, visible.height() - 2 * dy);
    // Up to 76 points above the bottom stay free for the dock or panel there.
    const double slack = area.height() - frame.height();
    // With 30 spare, 30 is reserved and the frame sits against the top margin; with none, its
    // height is cut to the area's instead.
    const double reserve = slack >= 0 ? std::min(slack, 76.0) : 0;
    area = QRectF(minX(area), minY(area) + reserve, area.width(), area.height() - reserve);
    const double width = std::min(area.width(), frame.width());
    const double height = std::min(area.height(), frame.height());
    const double x = std::min(std::max(minX(frame), minX(area)), maxX(area) - width);
    const double y = std::min(std::max(minY(frame), minY(area)), maxY(area) - height);
    return readNowIntegralRect(QRectF(x, y, width, height));
}

ReadNowPlaybackConflictPresenter::ReadNowPlaybackConflictPresenter(std::function<void()> playArrivalCue,
                                                                   bool ordersWindowsOnscreen,
                                                                   Windowing windowing)
    : m_playArrivalCue(std::move(playArrivalCue)), m_ordersWindowsOnscreen(ordersWindowsOnscreen),
      m_windowing(std::move(windowing))
{
    Q_ASSERT(m_windowing.makePanel);
}

ReadNowPlaybackConflictPresenter::~ReadNowPlaybackConflictPresenter()
{
    closePanel();
}

void ReadNowPlaybackConflictPresenter::setAppState(AppState* state)
{
    m_appState = state;
}

void ReadNowPlaybackConflictPresenter::detach()
{
    closePanel();
    // Without the factory, later calls still update the flag and the queue, but renderPanel()
    // returns at once.
    m_windowing.makePanel = nullptr;
    m_playArrivalCue = nullptr;
    m_appState = nullptr;
    m_choices.reset();
    m_playerFrames.reset();
}

// ----- the chooser

void ReadNowPlaybackConflictPresenter::showConflictChooser(AppState& state)
{
    m_appState = &state;
    if (m_activeFeedback) {
        // The notice waits at the front and comes back where the user had dragged it.
        m_queuedFeedback.push_front(*m_activeFeedback);
        // Saved apart, because m_userMovedFrame serves the content on show and the chooser starts
        // over the player.
        m_interruptedFeedbackFrame = m_userMovedFrame;
        m_activeFeedback.reset();
        m_userMovedFrame.reset();
    }
    m_isShowingConflict = true;
    renderPanel();
    if (m_playArrivalCue)
        m_playArrivalCue();
}

void ReadNowPlaybackConflictPresenter::refreshAppearance(AppState& state)
{
    m_appState = &state;
    if (!m_panel)
        return;
    m_panel->setLightAppearancePinned(readNowThemePinsLightColorScheme(
        readNowBarTheme::presentation(state.look().readNowOverlayBarTheme())));
    // The chooser follows the theme by itself; a notice is drawn anew.
    if (m_activeFeedback && !m_isShowingConflict)
        renderPanel();
}

void ReadNowPlaybackConflictPresenter::hideConflictChooser()
{
    if (!m_isShowingConflict)
        return;
    // Cleared first, as the next call does nothing while the chooser is due.
    m_isShowingConflict = false;
    showNextQueuedFeedbackOrClose();
}

// ----- notices

void ReadNowPlaybackConflictPresenter::present(const MenuBarActionFeedback& feedback)
{
    // Equal notices are dropped whether on show or waiting; one already acknowledged can be
    // presented again.
    if (m_activeFeedback == feedback ||
        std::ranges::find(m_queuedFeedback, feedback) != m_queuedFeedback.end())
        return;
    if (!m_isShowingConflict && !m_activeFeedback) {
        m_activeFeedback = feedback;
        m_userMovedFrame.reset();
        renderPanel();
        if (m_playArrivalCue)
            m_playArrivalCue();
        return;
    }
    m_queuedFeedback.push_back(feedback);
}

void ReadNowPlaybackConflictPresenter::withdrawBookReadingSuspensionFeedback()
{
    // Waiting notices go first, so that the one brought up below cannot be another of this kind.
    std::erase_if(m_queuedFeedback,
                  [](const MenuBarActionFeedback& f) { return f.kind == Kind::bookReadingSuspension; });
    m_interruptedFeedbackFrame.reset();
    if (m_activeFeedback && m_activeFeedback->kind == Kind::bookReadingSuspension) {
        m_activeFeedback.reset();
        showNextQueuedFeedbackOrClose();
    }
}

void ReadNowPlaybackConflictPresenter::acknowledgeActiveFeedback()
{
    if (m_activeFeedback && m_activeFeedback->kind == Kind::bookReadingSuspension) {
        // If clearing the state's notice already leads to a withdrawal, the second one below finds
        // none of this kind and leaves the next notice on show.
        if (m_appState && m_appState->player().bookReadingSuspensionNotice())
            m_appState->player().setBookReadingSuspensionNotice(std::nullopt);
        // This presenter is the state's feedback presenter; withdrawn here so that the notice goes also
        // where the state holds another one.
        withdrawBookReadingSuspensionFeedback();
        return;
    }
    m_activeFeedback.reset();
    showNextQueuedFeedbackOrClose();
}

// Moves on when content has ended. Say notice A was dragged, the chooser interrupted it and B
// arrived meanwhile: the queue is A, B, so A returns at its saved frame, and B later finds that
// frame cleared and is placed over the player.
void ReadNowPlaybackConflictPresenter::showNextQueuedFeedbackOrClose()
{
    if (m_isShowingConflict)
        return;
    if (!m_queuedFeedback.empty()) {
        m_activeFeedback = m_queuedFeedback.front();
        m_queuedFeedback.pop_front();
        m_userMovedFrame = m_interruptedFeedbackFrame;
        m_interruptedFeedbackFrame.reset();
        renderPanel();
        if (m_playArrivalCue)
            m_playArrivalCue();
        return;
    }
    m_activeFeedback.reset();
    m_userMovedFrame.reset();
    m_interruptedFeedbackFrame.reset();
    closePanel();
}

// ----- the panel

void ReadNowPlaybackConflictPresenter::renderPanel()
{
    if (!m_appState || !m_windowing.makePanel)
        return;
    Placement place = placement();
    if (!m_panel) {
        m_panel = m_windowing.makePanel(place.frame);
        m_panel->onDidMove = [this] { windowDidMove(); };
        m_panel->onWillClose = [this] { windowWillClose(); };
        m_panel->onDidChangeScreen = [this] { refitPanelToScreen(); };
    }
    const ReadNowBarTheme theme = m_appState->look().readNowOverlayBarTheme();
    m_panel->setLightAppearancePinned(readNowThemePinsLightColorScheme(readNowBarTheme::presentation(theme)));
    // Moves reported during the calls below must not be taken for the user's drags.
    m_isProgrammaticMove = true;
    if (m_isShowingConflict) {
        m_panel->showChooser(std::make_shared<ReadNowPlaybackConflictChooser>(
            m_appState->conflicts(), m_appState->look(), m_appState->executor(), m_choices,
            m_windowing.reducesMotion && m_windowing.reducesMotion()));
        // Where the view is laid out, the panel is as high as its content, with no space below it.
        if (const auto content = m_panel->chooserContentHeight()) {
            // The first placement may have used the estimated height; it is repeated now that the
            // view knows its own.
            place = placement();
            m_panel->setSizeLimits({readNowPlaybackConflictPanelWidth, *content},
                                   {readNowPlaybackConflictPanelWidth, *content});
        } else {
            m_panel->setSizeLimits(chooserMinimumSize, chooserMaximumSize);
        }
    } else if (m_activeFeedback && place.noticeLayout) {
        m_panel->setSizeLimits(place.noticeLayout->size, place.noticeLayout->size);
        m_panel->showNotice(*m_activeFeedback, theme, *place.noticeLayout,
                            [this] { acknowledgeActiveFeedback(); });
    }
    m_panel->setFrame(place.frame, false);
    m_isProgrammaticMove = false;
    if (m_ordersWindowsOnscreen)
        m_panel->orderFrontRegardless();
}

// Falls back in order, so that a hidden player can still give the panel a place; an empty result
// centres it on the first screen.
std::optional<QRectF> ReadNowPlaybackConflictPresenter::playerFrame() const
{
    if (!m_playerFrames)
        return std::nullopt;
    if (auto visible = m_playerFrames->visiblePlayerPanelFrame())
        return readNowIntegralRect(*visible);
    if (auto last = m_playerFrames->lastKnownPlayerFrame())
        return last;
    return m_playerFrames->backingMiniStripFrame();
}

std::optional<QRectF>
ReadNowPlaybackConflictPresenter::screenVisibleFrame(const std::optional<QRectF>& player) const
{
    const QList<QRectF> screens = m_windowing.visibleFrames();
    if (screens.isEmpty())
        return std::nullopt;
    if (!player)
        return screens.first();
    const QPointF centre = player->center();
    // Half-open ranges give a shared edge to one screen: with screens from 0 to 1000 and 1000 to
    // 2000, a centre at x 1000 belongs to the second.
    for (const QRectF& screen : screens)
        if (centre.x() >= minX(screen) && centre.x() < maxX(screen) && centre.y() >= minY(screen) &&
            centre.y() < maxY(screen))
            return screen;
    // Between displays: the largest overlap, the earlier screen on a tie.
    const QRectF* best = &screens.first();
    // A player that overlaps no screen leaves the first one chosen.
    double bestArea = readNowIntersectionArea(*best, *player);
    for (const QRectF& screen : screens)
        if (const double area = readNowIntersectionArea(screen, *player); area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    return *best;
}

ReadNowPlaybackConflictPresenter::Placement ReadNowPlaybackConflictPresenter::placement() const
{
    const std::optional<QRectF> player = playerFrame();
    const std::optional<QRectF> visible = screenVisibleFrame(player);
    Placement place;
    QSizeF size;
    if (m_isShowingConflict && m_appState) {
        // Until the panel's view has a height, it is estimated from the number of waiting reads.
        const auto content = m_panel ? m_panel->chooserContentHeight() : std::nullopt;
        size = {readNowPlaybackConflictPanelWidth,
                content ? *content
                        : readNowPlaybackConflictPanelHeight(
                              m_appState->conflicts().automaticallyAddedPlaybackConflictReads().size())};
    } else if (m_activeFeedback) {
        place.noticeLayout =
            ReadNowActionNoticeLayout(m_activeFeedback->title, m_activeFeedback->message,
                                      visible ? std::optional<double>(visible->height()) : std::nullopt);
        size = place.noticeLayout->size;
    } else {
        place.frame = m_panel ? m_panel->frame() : QRectF();
        return place;
    }
    if (!visible) {
        place.frame = QRectF(QPointF(280, 280), size);
        return place;
    }
    // Centred on the player, then pushed inside the screen. On one 1440 wide from 0, a panel 300
    // wide over a player centred at x 1400 wants x 1250 and gets 1140, which fittedFrame() makes
    // 1128 for the margin.
    const double width = std::min(size.width(), visible->width());
    const double height = std::min(size.height(), visible->height());
    const QPointF centre = player ? player->center() : visible->center();
    const double x = std::min(maxX(*visible) - width, std::max(minX(*visible), centre.x() - width / 2));
    const double y = std::min(maxY(*visible) - height, std::max(minY(*visible), centre.y() - height / 2));
    QRectF frame = readNowIntegralRect(QRectF(x, y, width, height));
    // A drag decides the corner but not the size, which belongs to the content. QRectF's top left
    // is its smallest x and y, here the bottom-left corner.
    if (m_userMovedFrame)
        frame = QRectF(m_userMovedFrame->topLeft(), frame.size());
    place.frame = ReadNowSharedMessagePanel::fittedFrame(frame, *visible);
    return place;
}

void ReadNowPlaybackConflictPresenter::closePanel()
{
    if (!m_panel)
        return;
    // Without the flag, windowWillClose() would take this for the user's close and bring due
    // content straight back.
    m_isProgrammaticClose = true;
    m_panel->orderOut();
    m_panel->close();
    m_isProgrammaticClose = false;
    m_panel->onDidMove = m_panel->onWillClose = m_panel->onDidChangeScreen = {};
    m_panel.reset();
}

// Recording moves made from here as well would pin the panel to an automatic place, and later
// renders would no longer centre it on the player.
void ReadNowPlaybackConflictPresenter::windowDidMove()
{
    if (!m_isProgrammaticMove && m_panel)
        m_userMovedFrame = m_panel->frame();
}

void ReadNowPlaybackConflictPresenter::windowWillClose()
{
    if (m_isProgrammaticClose)
        return; // closePanel() forgets it
    // Taken out of the member so that renderPanel() makes a new panel instead of refilling the
    // closing one. m_userMovedFrame stays, so the new one opens where the user had put the old.
    std::unique_ptr<ReadNowSharedMessagePanel> closed = std::move(m_panel);
    if (closed)
        closed->onDidMove = closed->onWillClose = closed->onDidChangeScreen = {};
    // Due content never disappears without a decision: a new panel, without the cue.
    if (m_isShowingConflict || m_activeFeedback)
        renderPanel();
}

void ReadNowPlaybackConflictPresenter::refitPanelToScreen()
{
    if (!m_panel)
        return;
    // A panel that reports no screen is brought to the first one.
    std::optional<QRectF> visible = m_panel->screenVisibleFrame();
    if (!visible) {
        const QList<QRectF> screens = m_windowing.visibleFrames();
        if (screens.isEmpty())
            return;
        visible = screens.first();
    }
    const QRectF fitted = ReadNowSharedMessagePanel::fittedFrame(m_panel->frame(), *visible);
    m_isProgrammaticMove = true;
    m_panel->setFrame(fitted, true);
    m_isProgrammaticMove = false;
    // Updated for a dragged panel alone, so that an automatic place does not become the user's
    // choice.
    if (m_userMovedFrame)
        m_userMovedFrame = fitted;
}

} // namespace vz
