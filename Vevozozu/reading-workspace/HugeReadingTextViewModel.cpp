/*
 * Presents the live text, the session and the reading options to the view as one object. Setters
 * write to the session or to the TextInspection state, and change signals from there come back
 * through the live text or sessionChanged to emit changed. The side-by-side comparison exists just
 * while the session is in that mode, and updateComparison creates or drops it. Keyboard commands
 * enter through handleCommand and end in the find methods or in d.playlistEdit.
 */
#include "Vevozozu/reading-workspace/HugeReadingTextViewModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"

namespace vz {

// d copies the dependencies before they are moved into the text, which requires d to be declared
// ahead of m_text in the class.
HugeReadingTextViewModel::HugeReadingTextViewModel(HugeReadingLiveTextContent::Dependencies dependencies,
                                                   QObject* parent)
    : QObject(parent), d(dependencies), m_text(new HugeReadingLiveTextContent(std::move(dependencies), this))
{
    // Seeded from the session so that its first change signal is compared with real values and a
    // mode already chosen does not count as a move.
    m_seenMode = d.session->mode();
    m_seenQuery = d.session->searchQuery();
    connect(m_text, &HugeReadingLiveTextContent::contentChanged, this, &HugeReadingTextViewModel::changed);
    connect(m_text, &HugeReadingLiveTextContent::activePlaybackChunkChanged, this,
            &HugeReadingTextViewModel::changed);
    // Connected after m_text made its own connection to the same signal, so the text has refreshed
    // by the time sessionChanged runs.
    connect(d.session, &HugeReadingSession::changed, this, &HugeReadingTextViewModel::sessionChanged);
    connect(&d.state->textInspection(), &TextInspection::textInspectionQueueItemLinesEnabledChanged, this,
            &HugeReadingTextViewModel::changed);
    // The session may already be in side-by-side mode when the view model is made.
    updateComparison();
}

// Does nothing when the panel's existence already matches the mode, so it can be called on every
// session change.
void HugeReadingTextViewModel::updateComparison()
{
    const bool wanted = d.session->mode() == TextInspectionMode::sideBySide;
    if (wanted == (m_comparison != nullptr))
        return;
    if (m_comparison) {
        // The view may still be handling the click that left the comparison.
        m_comparison->deleteLater();
        m_comparison = nullptr;
    } else {
        m_comparison = new TextInspectionPanel(d, this);
        // Both sides refresh after the reader's text, which is how they learn of a new request, as
        // that is not among the signals they watch.
        connect(m_text, &HugeReadingLiveTextContent::contentChanged, m_comparison->current(),
                &HugeReadingLiveTextContent::refresh);
        connect(m_text, &HugeReadingLiveTextContent::contentChanged, m_comparison->original(),
                &HugeReadingLiveTextContent::refresh);
    }
    emit comparisonChanged();
}

void HugeReadingTextViewModel::sessionChanged()
{
    // Reading another text, or looking for something, is moving away from the playing passage.
    const TextInspectionMode mode = d.session->mode();
    const QString query = d.session->searchQuery();
    // Switching to the original or to side by side counts, and so does a new search text. Going
    // back to the current text or clearing the query does not.
    const bool leaves = (mode != m_seenMode && mode != TextInspectionMode::current) ||
                        (query != m_seenQuery && !query.isEmpty());
    // Updated before noteUserNavigation: if that call signals a change, the nested run sees equal
    // values and does not report the move again.
    m_seenMode = mode;
    m_seenQuery = query;
    if (leaves)
        d.session->noteUserNavigation();
    updateComparison();
    emit changed();
}

int HugeReadingTextViewModel::pointSize() const
{
    return vz::pointSize(d.state->textInspection().textInspectionReadingTextSize());
}

QVariantList HugeReadingTextViewModel::readingTextSizes()
{
    QVariantList sizes;
    for (const auto& [size, points] : textInspectionReadingTextSizePoints)
        sizes.append(points);
    return sizes;
}

// With the option on and nothing playing in this text, the toggle shows on. While a passage plays
// it shows the session's answer, so it can read off although the option is still on.
bool HugeReadingTextViewModel::followPlaybackToggleValue() const
{
    const bool enabled = d.state->textInspection().textInspectionFollowPlaybackEnabled();
    return enabled && (!m_text->hasActivePlaybackChunk() || d.session->followsPlayback(enabled));
}

bool HugeReadingTextViewModel::clickToJumpEnabled() const
{
    return d.state->textInspection().textInspectionClickToJumpEnabled();
}

bool HugeReadingTextViewModel::queueItemLinesEnabled() const
{
    return d.state->textInspection().textInspectionQueueItemLinesEnabled();
}

QString HugeReadingTextViewModel::mode() const
{
    return rawValue(d.session->mode());
}

// False without a request, without an original, or when both texts are identical.
bool HugeReadingTextViewModel::hasOriginalChanges() const
{
    const auto& request = m_text->request();
    return request && request->snapshot.originalText &&
           *request->snapshot.originalText != request->snapshot.currentText;
}

// Side by side hides the find bar without clearing the session's flag, so it reappears on return
// to a single text.
bool HugeReadingTextViewModel::showsFind() const
{
    return d.session->showsFind() && d.session->mode() != TextInspectionMode::sideBySide;
}

QString HugeReadingTextViewModel::searchQuery() const
{
    return d.session->searchQuery();
}

void HugeReadingTextViewModel::setSearchQuery(const QString& query)
{
    d.session->setSearchQuery(query);
}

// The selected index counts from 0 and the label from 1: index 0 of 5 gives "1 of 5". Without a
// valid selection it falls back to "5 matches".
QString HugeReadingTextViewModel::matchCountText() const
{
    const qsizetype count = matches().size();
    if (count == 0)
        return QStringLiteral("0 matches");
    const auto selected = d.session->selectedMatchIndex();
    if (!selected || *selected < 0 || *selected >= count)
        return QStringLiteral("%1 matches").arg(count);
    return QStringLiteral("%1 of %2").arg(*selected + 1).arg(count);
}

void HugeReadingTextViewModel::setReadingTextSize(int points)
{
    const auto size = readingTextSizeForPoints(points);
    // A point size with no matching setting is ignored and the old size stays.
    if (size)
        d.state->textInspection().setTextInspectionReadingTextSize(*size);
}

// The option is stored first, then the session is told, along with whether a passage is playing
// that it can resume at.
void HugeReadingTextViewModel::setFollowPlayback(bool enabled)
{
    d.state->textInspection().setTextInspectionFollowPlaybackEnabled(enabled);
    if (enabled)
        d.session->resumeFollowingPlayback(true, m_text->hasActivePlaybackChunk());
    else
        d.session->resumeFollowingPlayback(false, false); // only drops a pending target
    emit changed();
}

void HugeReadingTextViewModel::setClickToJump(bool enabled)
{
    d.state->textInspection().setTextInspectionClickToJumpEnabled(enabled);
}

void HugeReadingTextViewModel::setQueueItemLines(bool enabled)
{
    d.state->textInspection().setTextInspectionQueueItemLinesEnabled(enabled);
}

void HugeReadingTextViewModel::setMode(const QString& mode)
{
    // A string that names no mode leaves the session as it is.
    if (const auto value = fromRawValue<TextInspectionMode>(mode))
        d.session->setMode(*value);
}

// Leaves the comparison first, because showsFind stays false in that mode and the bar would not
// appear.
void HugeReadingTextViewModel::showFind()
{
    if (d.session->mode() == TextInspectionMode::sideBySide)
        d.session->setMode(TextInspectionMode::current);
    d.session->setShowsFind(true);
    // A growing counter makes each call a new request, so the field can take focus again even when
    // the bar is already open.
    ++m_findFocusRequest;
    emit findFocusRequestChanged();
    emit changed();
}

void HugeReadingTextViewModel::moveSelectedMatch(int step)
{
    const qsizetype count = matches().size();
    if (count == 0)
        return;
    d.session->noteUserNavigation();
    // With nothing selected, a step of 1 starts from -1 and lands on 0, while a step of -1 starts
    // from 0 and wraps to the last match.
    const qint64 current = d.session->selectedMatchIndex().value_or(step > 0 ? -1 : 0);
    // In C++ the remainder of a negative number is negative, so count is added and the remainder
    // taken again: with 5 matches, -1 becomes 4, and 5 becomes 0.
    d.session->setSelectedMatchIndex(((step + current) % count + count) % count);
}

void HugeReadingTextViewModel::closeFind()
{
    d.session->closeFind();
}

// Returns whether the key was used; false lets it go on to other handlers. Next and previous count
// as used even when there are no matches.
bool HugeReadingTextViewModel::handleCommand(int command)
{
    switch (HugeReadingKeyboardCommand(command)) {
    case HugeReadingKeyboardCommand::find:
        showFind();
        return true;
    case HugeReadingKeyboardCommand::next:
        moveSelectedMatch(1);
        return true;
    case HugeReadingKeyboardCommand::previous:
        moveSelectedMatch(-1);
        return true;
    case HugeReadingKeyboardCommand::closeFind:
        // Tests the session's flag, not this class's showsFind, so a find hidden by the comparison
        // is closed as well.
        if (!d.session->showsFind())
            return false;
        closeFind();
        return true;
    // An undo or redo with nothing to act on also gives false, since playlistEdit's own answer is
    // passed through.
    case HugeReadingKeyboardCommand::undoPlaylistEdit:
    case HugeReadingKeyboardCommand::redoPlaylistEdit:
        // Only while the Playlist stands beside the text; otherwise the keys go on.
        return d.session->selectedSidePane() == HugeReadingSidePane::playlist && d.playlistEdit &&
               d.playlistEdit(HugeReadingKeyboardCommand(command) ==
                              HugeReadingKeyboardCommand::undoPlaylistEdit);
    }
    return false;
}

} // namespace vz
