#pragma once
// The observable presentation the presenter writes and the player's views read: which presentation shows,
// how the latest change is animated, how many changes were applied, and the large reading view's session.
// Every setter is change-only: writing the current value neither stores nor notifies.

#include "Vevozozu/app-state/records/HugeReadingRecords.h"
#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"

#include <QObject>
#include <QUuid>
#include <optional>

namespace vz {

// The session of the large reading window: its side pane, the pending Playlist reveal, the reader's mode,
// find bar and browsing, a clicked passage that playback has yet to reach, and the return and focus
// requests. The presenter keeps one for its whole life, so it carries over when a panel is replaced.
// A pending target's timeline is set only with the target. Writes of an equal value notify nobody.
class HugeReadingSession final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<QUuid> timelineID() const { return m_timelineID; }
    std::optional<HugeReadingSidePane> selectedSidePane() const { return m_selectedSidePane; }
    bool hasPendingPlaylistReveal() const { return m_hasPendingPlaylistReveal; }
    bool awaitsPlaylistOpenCompletion() const { return m_awaitsPlaylistOpenCompletion; }
    qint64 playlistRevealRequestVersion() const { return m_playlistRevealRequestVersion; }
    qint64 focusRequest() const { return m_focusRequest; }
    qint64 returnRequest() const { return m_returnRequest; }
    bool isBrowsing() const { return m_isBrowsing; }
    TextInspectionMode mode() const { return m_mode; }
    const QString& searchQuery() const { return m_searchQuery; }
    std::optional<qint64> selectedMatchIndex() const { return m_selectedMatchIndex; }
    bool showsFind() const { return m_showsFind; }
    std::optional<TextInspectionChunkID> pendingPlaybackNavigationTarget() const
    {
        return m_pendingPlaybackNavigationTarget;
    }
    std::optional<QUuid> pendingPlaybackNavigationTimelineID() const
    {
        return m_pendingPlaybackNavigationTimelineID;
    }

    void setBrowsing(bool browsing);
    void setMode(TextInspectionMode mode);
    void setSearchQuery(const QString& query);
    void setSelectedMatchIndex(std::optional<qint64> index);
    void setShowsFind(bool shows);

    void showSidePane(HugeReadingSidePane pane);
    void beginPlaylistOpen();
    // Lets a Playlist open that waited for the window's frame reveal the current item.
    void completePlaylistOpen();
    // The Playlist pane asks whether to scroll its current row into view now; true once per reveal.
    bool consumePendingPlaylistReveal();
    void closeSidePane();
    void syncTimelineID(const std::optional<QUuid>& timelineID);
    void requestFocus();

    // Whether the reader scrolls along with playback: the preference is on, no clicked passage is
    // pending, the user is not browsing and the final text shows.
    bool followsPlayback(bool whenEnabled) const;
    // Drops a pending target; with following on also back to the final text, browsing ends and the
    // reader is asked to bring the playing passage into view.
    void returnToPlayback(bool followPlaybackEnabled);
    void resumeFollowingPlayback(bool isEnabled, bool hasActiveChunk);
    void beginPlaybackNavigation(bool followPlaybackEnabled, const TextInspectionChunkID& target,
                                 const std::optional<QUuid>& timelineID);
    void playbackDidActivateChunk(const std::optional<TextInspectionChunkID>& chunk,
                                  bool followPlaybackEnabled);
    // The user scrolled or moved through the text: a pending target is dropped and the reader stays put.
    void noteUserNavigation();
    void closeFind();

signals:
    void changed();

private:
    std::optional<QUuid> m_timelineID;
    std::optional<HugeReadingSidePane> m_selectedSidePane;
    bool m_hasPendingPlaylistReveal = false;
    bool m_awaitsPlaylistOpenCompletion = false;
    qint64 m_playlistRevealRequestVersion = 0;
    qint64 m_focusRequest = 0;
    qint64 m_returnRequest = 0;
    bool m_isBrowsing = false;
    TextInspectionMode m_mode = TextInspectionMode::current;
    QString m_searchQuery;
    std::optional<qint64> m_selectedMatchIndex;
    bool m_showsFind = false;
    std::optional<TextInspectionChunkID> m_pendingPlaybackNavigationTarget;
    std::optional<QUuid> m_pendingPlaybackNavigationTimelineID;

    // Stores and tells when the value differs; true when it did.
    template <class T> bool assign(T& field, const T& value);
    void clearPendingNavigation();
};

class ReadNowOverlayChromeState final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    HugeReadingSession& hugeReadingSession() { return m_session; }
    ReadNowOverlayIdlePresentation presentation() const { return m_presentation; }
    ReadNowOverlaySizeTransitionEffect presentationTransitionEffect() const { return m_effect; }
    qint64 presentationTransitionID() const { return m_transitionID; }
    bool isCompactPresentation() const
    {
        return m_presentation != ReadNowOverlayIdlePresentation::hugeReading;
    }

    void setPresentation(ReadNowOverlayIdlePresentation presentation);
    void setPresentationTransitionEffect(ReadNowOverlaySizeTransitionEffect effect);
    // Each applied presentation change raises the identifier by one, whatever else changed.
    void incrementPresentationTransitionID();

signals:
    void presentationChanged();
    void presentationTransitionEffectChanged();
    void presentationTransitionIDChanged();

private:
    HugeReadingSession m_session;
    ReadNowOverlayIdlePresentation m_presentation = ReadNowOverlayIdlePresentation::miniStrip;
    ReadNowOverlaySizeTransitionEffect m_effect = ReadNowOverlaySizeTransitionEffect::standard;
    qint64 m_transitionID = 0;
};

// The effect written at an applied change: standard under Reduce Motion or without the application state.
ReadNowOverlaySizeTransitionEffect readNowOverlayTransitionEffect(bool reduceMotion, bool appStateLives,
                                                                  ReadNowOverlaySizeTransitionEffect chosen);

} // namespace vz
