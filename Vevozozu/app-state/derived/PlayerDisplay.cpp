#include "Vevozozu/app-state/derived/PlayerDisplay.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/ClockText.h"
#include "Vevozozu/app-state/derived/PlaylistRemainingTime.h"
#include "Vevozozu/app-state/derived/PronunciationMarks.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"

#include <QMetaMethod>
#include <algorithm>

namespace vz {

namespace {

// Every change signal of a group (its observable properties) refreshes the display.
void forwardChanges(const QObject* group, PlayerDisplay* display)
{
    const QMetaObject* meta = group->metaObject();
    const QMetaMethod changed =
        display->metaObject()->method(display->metaObject()->indexOfSignal("changed()"));
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0)
            QObject::connect(group, method, display, changed);
    }
}

} // namespace

PlayerDisplay::PlayerDisplay(AppState& state) : QObject(&state), m_state(state)
{
    for (const QObject* group : std::initializer_list<const QObject*>{
             &state.player(), &state.playerProgress(), &state.playerTransport(), &state.playback(),
             &state.queue(), &state.playlist(), &state.voices(), &state.speech(), &state.pronunciation()})
        forwardChanges(group, this);
}

QString PlayerDisplay::readNowOverlayDisplayedText() const
{
    if (const auto& preview = m_state.playerTransport().displayedOverlayScrubPreview()) {
        if (const auto& page = m_state.playerProgress().miniStripScrubPresentation())
            return page->text;
        return preview->previewText;
    }
    return m_state.player().readNowOverlayText();
}

AttributedText PlayerDisplay::readNowOverlayDisplayedAttributedText() const
{
    const QString text = readNowOverlayDisplayedText();
    AttributedText marked = PronunciationMarks::pronunciationEmphasizedText(
        m_state, text, PronunciationMarks::readNowOverlayDisplayedBackendID(m_state));
    std::optional<UTF16TextRange> highlight;
    if (m_state.playerTransport().displayedOverlayScrubPreview()) {
        if (const auto& page = m_state.playerProgress().miniStripScrubPresentation())
            highlight = page->highlightRange;
    } else {
        highlight = m_state.player().readNowOverlayActiveWordRange();
    }
    // A stale range (past the end, or through a surrogate pair) draws no word.
    if (highlight && marked.isCharacterRange(*highlight))
        marked.setForegroundColor(*highlight, TextColor::systemBlue);
    return marked;
}

QString PlayerDisplay::readNowOverlayCurrentSourceTitle() const
{
    const QueueItemGroup* group = QueueViews::displayedQueueItemGroup(m_state);
    if (!group || group->items.isEmpty() || !group->items.first().sourceContext)
        return {};
    const QString label = group->sourceLabel().trimmed();
    const QString title = readSourceGroupingKey(*group->items.first().sourceContext).trimmed();
    if (label.isEmpty())
        return title;
    if (title.isEmpty() || QString::localeAwareCompare(label.toLower(), title.toLower()) == 0)
        return label;
    return label + QStringLiteral(" - ") + title;
}

std::optional<ReadNowOverlayQueueNavigationPosition>
PlayerDisplay::readNowOverlayQueueNavigationPosition() const
{
    const Playlist& playlist = m_state.playlist();
    if (playlist.playlistItems().size() < 2)
        return std::nullopt;
    if (const auto& preview = m_state.playerTransport().displayedOverlayScrubPreview())
        if (const auto position = playlist.playlistPositionAndCount(preview->itemID))
            return position;
    if (const auto item = QueueViews::displayedQueueItem(m_state))
        if (const auto position = playlist.playlistPositionAndCount(item->id))
            return position;
    return m_state.player().readNowOverlayLastKnownQueueNavigationPosition();
}

QString PlayerDisplay::readNowOverlayDisplayedNextQueuedText() const
{
    const auto& preview = m_state.playerTransport().displayedOverlayScrubPreview();
    if (!preview ||
        !QueueViews::displayedQueueItemGrouping(m_state).groupIndexByItemID.contains(preview->itemID))
        return m_state.player().readNowOverlayNextQueuedText();
    const auto next = QueueViews::queueItemGroup(m_state, preview->itemID);
    return next ? QStringLiteral("Next: ") + next->title() : QString();
}

QString PlayerDisplay::readNowOverlayDisplayedNextQueueStatusText() const
{
    if (m_state.playerTransport().displayedOverlayScrubPreview())
        return {};
    const auto current = QueueViews::currentQueueItem(m_state);
    const auto next = QueueViews::nextQueuedItem(m_state);
    if (!current || !next)
        return {};
    const auto& chunks = current->playbackChunks;
    const qsizetype from = std::max<qint64>(current->activeChunkIndex.value_or(0), 0);
    if (from >= chunks.size())
        return {};
    for (qsizetype i = from; i < chunks.size(); ++i)
        if (!chunks[i].retainedAudioURL)
            return {};
    switch (next->preparationState) {
    case QueueItemPreparationState::idle:
        return {};
    case QueueItemPreparationState::preparingNext:
        return QStringLiteral("Preparing next");
    case QueueItemPreparationState::preparedAhead:
        return QStringLiteral("Next ready");
    }
    return {};
}

double PlayerDisplay::displayedItemDurationSeconds() const
{
    const auto item = QueueViews::displayedQueueItem(m_state);
    return item ? item->resolvedDurationSeconds() : 0;
}

double PlayerDisplay::currentElapsedSeconds() const
{
    if (const auto& preview = m_state.playerTransport().displayedOverlayScrubPreview())
        return preview->currentMessageElapsedSeconds;
    return QueueViews::readNowElapsedSeconds(m_state);
}

QString PlayerDisplay::readNowOverlayCurrentElapsedText() const
{
    return overlayClockText(wholeSeconds(currentElapsedSeconds()));
}

QString PlayerDisplay::readNowOverlayCurrentRemainingLabelText() const
{
    return remainingLabelText(std::max(displayedItemDurationSeconds() - currentElapsedSeconds(), 0.0),
                              PronunciationMarks::currentItemRemainingIsApproximate(m_state));
}

double PlayerDisplay::readNowOverlayActualQueueElapsedSeconds() const
{
    const double elapsed = QueueViews::readNowElapsedSeconds(m_state);
    double duration = 0;
    if (const auto item = QueueViews::displayedQueueItem(m_state)) {
        const auto& items = QueueViews::readNowTransportItemsByID(m_state);
        if (const auto it = items.constFind(item->id); it != items.constEnd())
            duration = it->resolvedDurationSeconds();
    }
    const double share = elapsed > 0 ? std::min(duration, elapsed) : std::min(duration, 0.0);
    return QueueViews::readNowTransportMetrics(m_state).pastDurationSeconds + share;
}

QString PlayerDisplay::readNowOverlayQueueElapsedText() const
{
    const auto& preview = m_state.playerTransport().displayedOverlayScrubPreview();
    return overlayClockText(wholeSeconds(preview ? preview->actualQueueElapsedSeconds
                                                 : readNowOverlayActualQueueElapsedSeconds()));
}

QString PlayerDisplay::readNowOverlayQueueRemainingLabelText() const
{
    const auto& preview = m_state.playerTransport().displayedOverlayScrubPreview();
    const double queueElapsed =
        preview ? preview->actualQueueElapsedSeconds : readNowOverlayActualQueueElapsedSeconds();
    return remainingLabelText(
        std::max(QueueViews::liveQueueTotalDurationSeconds(m_state) - queueElapsed, 0.0),
        PronunciationMarks::queueRemainingIsApproximate(m_state));
}

QString PlayerDisplay::readNowOverlayCompactRemainingLabelText() const
{
    if (const auto remaining = PlaylistRemainingTime::overlayPlaylistRemainingSeconds(m_state))
        return remainingLabelText(remaining->seconds, remaining->approximate);
    return readNowOverlayCurrentRemainingLabelText();
}

ReadNowOverlayPlaylistNavigatorPresentation PlayerDisplay::readNowOverlayPlaylistNavigator() const
{
    const Playlist& playlist = m_state.playlist();
    ReadNowOverlayPlaylistNavigatorPresentation navigator;
    navigator.itemCount = playlist.playlistItems().size();
    if (const auto item = QueueViews::displayedQueueItem(m_state))
        if (const auto position = playlist.playlistPositionAndCount(item->id))
            navigator.currentIndex = position->index;
    if (!navigator.currentIndex)
        if (const auto& location = playlist.currentPlaylistLocation())
            navigator.currentIndex = playlist.playlistItemPosition(location->itemID);
    if (!navigator.currentIndex)
        if (const auto& known = m_state.player().readNowOverlayLastKnownQueueNavigationPosition())
            navigator.currentIndex = known->index;
    if (const auto& target = m_state.playerTransport().playlistNavigatorPreviewIndex();
        target && *target >= 0 && *target < navigator.itemCount) {
        navigator.targetIndex = *target;
        navigator.targetTitle = playlist.playlistItems()[*target].title();
    }
    return navigator;
}

QString PlayerDisplay::readNowOverlayCurrentPlaybackStateSymbolName() const
{
    const PlaybackFlags& flags = m_state.playback();
    if (flags.isPlaybackPaused())
        return QStringLiteral("pause.fill");
    if (flags.isPlayingAudio())
        return QStringLiteral("speaker.wave.2.fill");
    if (flags.isSynthesizing())
        return QStringLiteral("sparkles");
    return QStringLiteral("circle.fill");
}

QString PlayerDisplay::readNowOverlayPauseButtonSymbolName() const
{
    const auto& session = m_state.capture().activeBookReadingSession();
    if (m_state.playback().isPlaybackPaused() || (session && session->isSuspended()))
        return QStringLiteral("play.fill");
    return QStringLiteral("pause.fill");
}

} // namespace vz
