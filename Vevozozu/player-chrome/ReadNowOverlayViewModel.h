#pragma once
// The root view of the floating player as data: which presentation shows what, when the view takes input
// or moves its window, the size-change pulse, the play/pause glyph's nudge, the Playlist lane's context
// line and the compact product title. The QObject below hands these to the root view's QML beside the
// player's own view model, so the view keeps only layout.

#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace vz {

class HugeReadingSession;
class ReadNowPlayerViewModel;

// The view takes no input while the stop confirmation shows, except the large view, which disables only
// its transport header.
bool readNowOverlayViewTakesInput(const ReadNowOverlayPresentationState& state);
// The compact presentations move their window from any point that is not a control.
bool readNowOverlayViewDragsWindow(ReadNowOverlayIdlePresentation presentation);
bool readNowOverlayShowsSizePulse(ReadNowOverlaySizeTransitionEffect effect, bool reduceMotion);
// "play.fill" sits 1 pt right of centre so that it looks centred; other glyphs are centred.
double readNowPlayPauseSymbolOffset(const QString& symbolName);
// "Go to 3 of 12 • Morning notes" while the navigator points at an item, else the position and the next
// read, the empty ones left out.
QString readNowPlaylistLaneContextText(const ReadNowOverlayPlaylistNavigatorPresentation& navigator,
                                       const QString& positionText, const QString& nextQueuedText);

// The product's display name in three runs, the middle one drawn in the system blue.
struct ReadNowOverlayCompactProductTitle {
    QString leading;
    QString middle;
    QString trailing;
    // Three or more words light the middle ones; a shorter name is one plain run.
    static ReadNowOverlayCompactProductTitle of(const QString& name);
    static ReadNowOverlayCompactProductTitle product();
    QString accessibilityLabel() const;
};

class ReadNowOverlayViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString presentation READ presentation NOTIFY changed)
    Q_PROPERTY(bool takesInput READ takesInput NOTIFY changed)
    Q_PROPERTY(bool dragsWindow READ dragsWindow NOTIFY changed)
    Q_PROPERTY(double shellCornerRadius READ shellCornerRadius NOTIFY changed)
    Q_PROPERTY(double playPauseSymbolOffset READ playPauseSymbolOffset NOTIFY changed)
    Q_PROPERTY(bool showsQueueLane READ showsQueueLane NOTIFY changed)
    Q_PROPERTY(QString queueElapsedText READ queueElapsedText NOTIFY changed)
    Q_PROPERTY(QString queueRemainingText READ queueRemainingText NOTIFY changed)
    Q_PROPERTY(QString queueContextText READ queueContextText NOTIFY changed)
    Q_PROPERTY(QString queueStatusText READ queueStatusText NOTIFY changed)
    // The Playlist lane's track: the item pointed at (else the current one) over the last index.
    Q_PROPERTY(int navigatorItemCount READ navigatorItemCount NOTIFY changed)
    Q_PROPERTY(int navigatorCurrentIndex READ navigatorCurrentIndex NOTIFY changed)
    Q_PROPERTY(int navigatorTargetIndex READ navigatorTargetIndex NOTIFY changed)
    Q_PROPERTY(bool hasAppState READ hasAppState CONSTANT)
    Q_PROPERTY(QStringList productTitleRuns READ productTitleRuns CONSTANT)
    Q_PROPERTY(QString productTitleAccessibilityLabel READ productTitleAccessibilityLabel CONSTANT)
    Q_PROPERTY(QColor systemBlue READ systemBlue CONSTANT)

public:
    // The effective reading session is `session` when given, else one of the model's own. hasAppState is
    // false for previews: no voice toolbar row then.
    ReadNowOverlayViewModel(ReadNowPlayerViewModel& player, HugeReadingSession* session, bool hasAppState,
                            QObject* parent = nullptr);

    const ReadNowOverlayPresentationState& state() const;
    HugeReadingSession& session() const { return *m_session; }

    QString presentation() const;
    bool takesInput() const { return readNowOverlayViewTakesInput(state()); }
    bool dragsWindow() const { return readNowOverlayViewDragsWindow(state().presentation); }
    double shellCornerRadius() const;
    double playPauseSymbolOffset() const
    {
        return readNowPlayPauseSymbolOffset(state().readNowOverlayPauseButtonSymbolName);
    }
    bool showsQueueLane() const { return state().readNowOverlayShowsQueueNavigation; }
    QString queueElapsedText() const { return state().readNowOverlayQueueElapsedText; }
    QString queueRemainingText() const { return state().readNowOverlayQueueRemainingLabelText; }
    QString queueContextText() const;
    QString queueStatusText() const { return state().readNowOverlayDisplayedNextQueueStatusText; }
    // The Playlist navigator's values; -1 for no index.
    int navigatorItemCount() const;
    int navigatorCurrentIndex() const;
    int navigatorTargetIndex() const;
    bool hasAppState() const { return m_hasAppState; }
    QStringList productTitleRuns() const;
    QString productTitleAccessibilityLabel() const
    {
        return ReadNowOverlayCompactProductTitle::product().accessibilityLabel();
    }
    // The desktop has no named blue: the one the reading text's active word is drawn in.
    QColor systemBlue() const { return QColor(0x007AFF); }

    // Whether a change of the transition identifier (never the first appearance) pulses the shell.
    Q_INVOKABLE bool pulsesForTransition(bool reduceMotion) const;
    // The Playlist lane's commit and cancel also end the player interaction.
    Q_INVOKABLE void previewPlaylistItem(int index);
    Q_INVOKABLE void commitPlaylistItem(int index);
    Q_INVOKABLE void cancelPlaylistNavigation();
    // The sentence lane's scrub is one interaction: began before it starts, ended after its commit.
    Q_INVOKABLE void beginScrub();
    Q_INVOKABLE void commitScrub(double seconds);
    // Closing the voice picker hands the keyboard back to the reading text.
    Q_INVOKABLE void voicePickerDismissed();

signals:
    void changed();

private:
    ReadNowPlayerViewModel& m_player;
    HugeReadingSession* m_session;
    bool m_hasAppState;
};

} // namespace vz
