#pragma once
// What the Zero Zov player shows, derived from the state on every read: the displayed text with its marks
// and spoken word, the source title, the Playlist position and navigator, the next-item line and its
// preparation, the elapsed and remaining labels of the item and the queue, and the two playback symbols.
// Nothing is stored; changed() fires whenever an input group announces a change, so a view bound to these
// properties is refreshed when any input moves.

#include "Vevozozu/app-state/derived/AttributedText.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"

#include <QObject>
#include <optional>

namespace vz {

class AppState;

class PlayerDisplay : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString readNowOverlayDisplayedText READ readNowOverlayDisplayedText NOTIFY changed)
    Q_PROPERTY(QString readNowOverlayCurrentSourceTitle READ readNowOverlayCurrentSourceTitle NOTIFY changed)
    Q_PROPERTY(QString readNowOverlayDisplayedNextQueuedText READ readNowOverlayDisplayedNextQueuedText NOTIFY
                   changed)
    Q_PROPERTY(QString readNowOverlayDisplayedNextQueueStatusText READ
                   readNowOverlayDisplayedNextQueueStatusText NOTIFY changed)
    Q_PROPERTY(QString readNowOverlayCurrentElapsedText READ readNowOverlayCurrentElapsedText NOTIFY changed)
    Q_PROPERTY(QString readNowOverlayCurrentRemainingLabelText READ readNowOverlayCurrentRemainingLabelText
                   NOTIFY changed)
    Q_PROPERTY(QString readNowOverlayQueueElapsedText READ readNowOverlayQueueElapsedText NOTIFY changed)
    Q_PROPERTY(QString readNowOverlayQueueRemainingLabelText READ readNowOverlayQueueRemainingLabelText NOTIFY
                   changed)
    Q_PROPERTY(QString readNowOverlayCompactRemainingLabelText READ readNowOverlayCompactRemainingLabelText
                   NOTIFY changed)
    Q_PROPERTY(double readNowOverlayActualQueueElapsedSeconds READ readNowOverlayActualQueueElapsedSeconds
                   NOTIFY changed)
    Q_PROPERTY(double displayedItemDurationSeconds READ displayedItemDurationSeconds NOTIFY changed)
    Q_PROPERTY(QString readNowOverlayCurrentPlaybackStateSymbolName READ
                   readNowOverlayCurrentPlaybackStateSymbolName NOTIFY changed)
    Q_PROPERTY(
        QString readNowOverlayPauseButtonSymbolName READ readNowOverlayPauseButtonSymbolName NOTIFY changed)

public:
    explicit PlayerDisplay(AppState& state);

    QString readNowOverlayDisplayedText() const;
    AttributedText readNowOverlayDisplayedAttributedText() const;
    QString readNowOverlayCurrentSourceTitle() const;
    std::optional<ReadNowOverlayQueueNavigationPosition> readNowOverlayQueueNavigationPosition() const;
    QString readNowOverlayDisplayedNextQueuedText() const;
    QString readNowOverlayDisplayedNextQueueStatusText() const;
    QString readNowOverlayCurrentElapsedText() const;
    QString readNowOverlayCurrentRemainingLabelText() const;
    QString readNowOverlayQueueElapsedText() const;
    QString readNowOverlayQueueRemainingLabelText() const;
    QString readNowOverlayCompactRemainingLabelText() const;
    double readNowOverlayActualQueueElapsedSeconds() const;
    double displayedItemDurationSeconds() const;
    ReadNowOverlayPlaylistNavigatorPresentation readNowOverlayPlaylistNavigator() const;
    QString readNowOverlayCurrentPlaybackStateSymbolName() const;
    QString readNowOverlayPauseButtonSymbolName() const;

signals:
    void changed();

private:
    // The item seconds of the scrub preview while one is shown, else the playback position.
    double currentElapsedSeconds() const;

    AppState& m_state;
};

} // namespace vz
