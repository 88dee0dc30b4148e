/*
 * Derives what the floating player's root view shows from the player's presentation state, and
 * sends the view's gestures back as player actions. The rules are free functions over plain
 * values, and the model applies them to the current state on each read without caching. One
 * changed() signal, raised on the player's stateChanged, covers the state-based properties.
 * Gestures that finish an interaction send their own action first and the end of the interaction
 * after it.
 */
#include "Vevozozu/player-chrome/ReadNowOverlayViewModel.h"

#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-presenter/ReadNowOverlayPresenter.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "shared-identity/ProductIdentity.h"

#include <algorithm>

namespace vz {

using P = ReadNowOverlayIdlePresentation;

bool readNowOverlayViewTakesInput(const ReadNowOverlayPresentationState& state)
{
    // With the confirmation up, the compact presentations return false, while hugeReading still
    // returns true.
    return !state.isShowingStopConfirmation || state.presentation == P::hugeReading;
}

bool readNowOverlayViewDragsWindow(P presentation)
{
    return presentation != P::hugeReading;
}

bool readNowOverlayShowsSizePulse(ReadNowOverlaySizeTransitionEffect effect, bool reduceMotion)
{
    return effect == ReadNowOverlaySizeTransitionEffect::accentPulse && !reduceMotion;
}

double readNowPlayPauseSymbolOffset(const QString& symbolName)
{
    return symbolName == QLatin1String("play.fill") ? 1 : 0;
}

QString readNowPlaylistLaneContextText(const ReadNowOverlayPlaylistNavigatorPresentation& navigator,
                                       const QString& positionText, const QString& nextQueuedText)
{
    static const QString separator = QStringLiteral(" \u2022 ");
    if (navigator.targetIndex) {
        // Indexes count from zero, so target 2 in a list of 12 reads "Go to 3 of 12".
        QString text =
            QStringLiteral("Go to %1 of %2").arg(*navigator.targetIndex + 1).arg(navigator.itemCount);
        // Appended after the arg calls, so a title holding something like %1 stays as written.
        if (navigator.targetTitle && !navigator.targetTitle->isEmpty())
            text += separator + *navigator.targetTitle;
        return text;
    }
    // Two empty texts give an empty line, and a single one stands without a separator.
    QStringList parts;
    for (const QString& part : {positionText, nextQueuedText})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(separator);
}

ReadNowOverlayCompactProductTitle ReadNowOverlayCompactProductTitle::of(const QString& name)
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    // Empty parts were skipped in the split, so repeated spaces collapse here too. An empty name
    // gives three empty runs.
    if (words.size() < 3)
        return {words.join(u' '), {}, {}};
    // For "One Two Three Four", mid(1, 2) gives "Two Three" between "One" and "Four".
    return {words.front(), words.mid(1, words.size() - 2).join(u' '), words.back()};
}

ReadNowOverlayCompactProductTitle ReadNowOverlayCompactProductTitle::product()
{
    return of(QString(ProductIdentity::displayName));
}

QString ReadNowOverlayCompactProductTitle::accessibilityLabel() const
{
    // Skipping the empty runs avoids stray spaces, so a short name is read out as its leading run
    // alone.
    QStringList runs;
    for (const QString& run : {leading, middle, trailing})
        if (!run.isEmpty())
            runs.append(run);
    return runs.join(u' ');
}

ReadNowOverlayViewModel::ReadNowOverlayViewModel(ReadNowPlayerViewModel& player, HugeReadingSession* session,
                                                 bool hasAppState, QObject* parent)
    : QObject(parent), m_player(player), m_session(session ? session : new HugeReadingSession(this)),
      m_hasAppState(hasAppState)
{
    connect(&m_player, &ReadNowPlayerViewModel::stateChanged, this, &ReadNowOverlayViewModel::changed);
}

const ReadNowOverlayPresentationState& ReadNowOverlayViewModel::state() const
{
    return m_player.state();
}

double ReadNowOverlayViewModel::shellCornerRadius() const
{
    return readNowOverlayShellCornerRadius(state().presentation);
}

QString ReadNowOverlayViewModel::presentation() const
{
    return m_player.presentation();
}

QString ReadNowOverlayViewModel::queueContextText() const
{
    const ReadNowOverlayPresentationState& s = state();
    return readNowPlaylistLaneContextText(s.readNowOverlayPlaylistNavigator,
                                          s.readNowOverlayDisplayedQueuePositionText,
                                          s.readNowOverlayDisplayedNextQueuedText);
}

int ReadNowOverlayViewModel::navigatorItemCount() const
{
    return int(state().readNowOverlayPlaylistNavigator.itemCount);
}

int ReadNowOverlayViewModel::navigatorCurrentIndex() const
{
    // -1 stands for no index because zero is a real first item, and a QML int cannot be empty.
    return int(state().readNowOverlayPlaylistNavigator.currentIndex.value_or(-1));
}

int ReadNowOverlayViewModel::navigatorTargetIndex() const
{
    return int(state().readNowOverlayPlaylistNavigator.targetIndex.value_or(-1));
}

QStringList ReadNowOverlayViewModel::productTitleRuns() const
{
    const auto title = ReadNowOverlayCompactProductTitle::product();
    // The list has three entries even when some are empty, so a run's position tells its role.
    return {title.leading, title.middle, title.trailing};
}

bool ReadNowOverlayViewModel::pulsesForTransition(bool reduceMotion) const
{
    return readNowOverlayShowsSizePulse(state().presentationTransitionEffect, reduceMotion);
}

void ReadNowOverlayViewModel::previewPlaylistItem(int index)
{
    // Leaves the interaction open, since further previews may follow before a commit or a cancel.
    m_player.actions().onPlaylistNavigatorPreview(index);
}

void ReadNowOverlayViewModel::commitPlaylistItem(int index)
{
    m_player.actions().onPlaylistNavigatorCommit(index);
    m_player.actions().onInteractionEnded();
}

void ReadNowOverlayViewModel::cancelPlaylistNavigation()
{
    m_player.actions().onPlaylistNavigatorCancel();
    m_player.actions().onInteractionEnded();
}

void ReadNowOverlayViewModel::beginScrub()
{
    // Pairs with the onInteractionEnded in commitScrub; a change to one side needs the same change
    // in the other.
    m_player.actions().onInteractionBegan();
    m_player.actions().onBeginScrub();
}

void ReadNowOverlayViewModel::commitScrub(double seconds)
{
    m_player.actions().onCommitScrub(seconds);
    m_player.actions().onInteractionEnded();
}

void ReadNowOverlayViewModel::voicePickerDismissed()
{
    m_session->requestFocus();
}

} // namespace vz
