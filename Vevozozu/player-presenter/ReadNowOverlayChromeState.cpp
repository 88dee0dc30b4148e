/*
 * Holds the reading session's state changes and the presentation values that views observe. Nearly
 * every write goes through a compare first, so observers hear about real differences; the request
 * counters are the exception, since raising one is itself the message. A Playlist reveal passes
 * from request through an optional wait to a single consumption. A clicked passage pauses
 * following until playback activates that chunk, the user navigates, or a different timeline
 * arrives.
 */
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"

namespace vz {

void HugeReadingSession::showSidePane(HugeReadingSidePane pane)
{
    // The pane already shown has revealed its row once; another pane ends a Playlist open that waited.
    if (m_selectedSidePane == pane)
        return;
    // A switch to another pane cancels a waiting open, so a late completePlaylistOpen() does
    // nothing. Calling this with the Playlist while beginPlaylistOpen() still waits returns above
    // and leaves the wait in force.
    m_selectedSidePane = pane;
    m_hasPendingPlaylistReveal = pane == HugeReadingSidePane::playlist;
    m_awaitsPlaylistOpenCompletion = false;
    if (m_hasPendingPlaylistReveal)
        ++m_playlistRevealRequestVersion;
    emit changed();
}

// Marks the reveal pending but leaves the request version alone; completePlaylistOpen() raises it.
// Until then consumePendingPlaylistReveal() answers false and the pending flag is kept.
void HugeReadingSession::beginPlaylistOpen()
{
    m_selectedSidePane = HugeReadingSidePane::playlist;
    m_hasPendingPlaylistReveal = true;
    m_awaitsPlaylistOpenCompletion = true;
    emit changed();
}

void HugeReadingSession::completePlaylistOpen()
{
    if (!m_awaitsPlaylistOpenCompletion)
        return;
    m_awaitsPlaylistOpenCompletion = false;
    ++m_playlistRevealRequestVersion;
    emit changed();
}

bool HugeReadingSession::consumePendingPlaylistReveal()
{
    if (!m_hasPendingPlaylistReveal || m_awaitsPlaylistOpenCompletion)
        return false;
    m_hasPendingPlaylistReveal = false;
    emit changed();
    return true;
}

void HugeReadingSession::closeSidePane()
{
    m_selectedSidePane.reset();
    m_hasPendingPlaylistReveal = false;
    m_awaitsPlaylistOpenCompletion = false;
    emit changed();
}

// Each call that changes something emits on its own. A method assigning several fields therefore
// notifies several times, and a directly connected slot can see the fields half updated.
template <class T> bool HugeReadingSession::assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    emit changed();
    return true;
}

void HugeReadingSession::setBrowsing(bool browsing)
{
    assign(m_isBrowsing, browsing);
}
void HugeReadingSession::setMode(TextInspectionMode mode)
{
    assign(m_mode, mode);
}
void HugeReadingSession::setSearchQuery(const QString& query)
{
    assign(m_searchQuery, query);
}
void HugeReadingSession::setSelectedMatchIndex(std::optional<qint64> index)
{
    assign(m_selectedMatchIndex, index);
}
void HugeReadingSession::setShowsFind(bool shows)
{
    assign(m_showsFind, shows);
}

void HugeReadingSession::clearPendingNavigation()
{
    assign(m_pendingPlaybackNavigationTarget, std::optional<TextInspectionChunkID>());
    assign(m_pendingPlaybackNavigationTimelineID, std::optional<QUuid>());
}

void HugeReadingSession::syncTimelineID(const std::optional<QUuid>& timelineID)
{
    if (m_timelineID == timelineID)
        return;
    m_timelineID = timelineID;
    emit changed();
    // Decided before the resets below, which clear the timeline it compares. With a target pending
    // for timeline B, a sync to B keeps it and browsing ends up true; a sync to C drops it.
    const bool targetSurvives =
        m_pendingPlaybackNavigationTarget && m_pendingPlaybackNavigationTimelineID == timelineID;
    // A new read starts with the reader following, in the final text, with no find bar.
    assign(m_isBrowsing, false);
    assign(m_mode, TextInspectionMode::current);
    assign(m_searchQuery, QString());
    assign(m_selectedMatchIndex, std::optional<qint64>());
    assign(m_showsFind, false);
    assign(m_returnRequest, qint64(0));
    assign(m_focusRequest, qint64(0));
    if (targetSurvives)
        assign(m_isBrowsing, true); // still waiting for playback to reach the clicked passage
    else
        assign(m_pendingPlaybackNavigationTarget, std::optional<TextInspectionChunkID>());
    assign(m_pendingPlaybackNavigationTimelineID, std::optional<QUuid>());
}

bool HugeReadingSession::followsPlayback(bool whenEnabled) const
{
    return whenEnabled && !m_pendingPlaybackNavigationTarget && !m_isBrowsing &&
           m_mode == TextInspectionMode::current;
}

void HugeReadingSession::returnToPlayback(bool followPlaybackEnabled)
{
    resumeFollowingPlayback(followPlaybackEnabled, true);
}

void HugeReadingSession::resumeFollowingPlayback(bool isEnabled, bool hasActiveChunk)
{
    // Done before the test, so a pending passage is dropped even when following is off or no chunk
    // is active.
    clearPendingNavigation();
    if (!isEnabled || !hasActiveChunk)
        return;
    assign(m_mode, TextInspectionMode::current);
    assign(m_isBrowsing, false);
    // The counter makes a repeated request visible even when mode and browsing already have these
    // values.
    ++m_returnRequest;
    emit changed();
}

void HugeReadingSession::beginPlaybackNavigation(bool followPlaybackEnabled,
                                                 const TextInspectionChunkID& target,
                                                 const std::optional<QUuid>& timelineID)
{
    // Without following there is nothing to wait for, so just an older pending target is removed;
    // mode and browsing stay.
    if (!followPlaybackEnabled) {
        clearPendingNavigation();
        return;
    }
    assign(m_mode, TextInspectionMode::current);
    // Browsing keeps the reader from scrolling along until playbackDidActivateChunk() reports the
    // target.
    assign(m_isBrowsing, true);
    assign(m_pendingPlaybackNavigationTarget, std::optional(target));
    assign(m_pendingPlaybackNavigationTimelineID, timelineID);
}

void HugeReadingSession::playbackDidActivateChunk(const std::optional<TextInspectionChunkID>& chunk,
                                                  bool followPlaybackEnabled)
{
    if (!followPlaybackEnabled) {
        clearPendingNavigation();
        return;
    }
    // Other chunks leave the target waiting. The test for an empty chunk matters: with no target
    // either, the two empty optionals would compare equal and end the user's browsing.
    if (!chunk || m_pendingPlaybackNavigationTarget != chunk)
        return;
    clearPendingNavigation();
    assign(m_isBrowsing, false);
    ++m_returnRequest;
    emit changed();
}

void HugeReadingSession::noteUserNavigation()
{
    clearPendingNavigation();
    assign(m_isBrowsing, true);
}

void HugeReadingSession::closeFind()
{
    assign(m_showsFind, false);
    assign(m_searchQuery, QString());
    assign(m_selectedMatchIndex, std::optional<qint64>());
    ++m_focusRequest;
    emit changed();
}

void HugeReadingSession::requestFocus()
{
    ++m_focusRequest;
    emit changed();
}

void ReadNowOverlayChromeState::setPresentation(ReadNowOverlayIdlePresentation presentation)
{
    if (m_presentation == presentation)
        return;
    m_presentation = presentation;
    emit presentationChanged();
}

void ReadNowOverlayChromeState::setPresentationTransitionEffect(ReadNowOverlaySizeTransitionEffect effect)
{
    if (m_effect == effect)
        return;
    m_effect = effect;
    emit presentationTransitionEffectChanged();
}

// Not change-only: two changes with the same effect still give different identifiers.
void ReadNowOverlayChromeState::incrementPresentationTransitionID()
{
    ++m_transitionID;
    emit presentationTransitionIDChanged();
}

ReadNowOverlaySizeTransitionEffect readNowOverlayTransitionEffect(bool reduceMotion, bool appStateLives,
                                                                  ReadNowOverlaySizeTransitionEffect chosen)
{
    return reduceMotion || !appStateLives ? ReadNowOverlaySizeTransitionEffect::standard : chosen;
}

} // namespace vz
