#pragma once
// What the "New read is ready" chooser shows and does: the waiting read's preview, the reads added to the
// Playlist meanwhile and the theme, followed live from the state; the three choices made on the loop's
// next turn, which the view does not wait for. One per rendering, so the view's arrival and help start over.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "platform/async/Task.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <memory>

namespace vz {

class Executor;
class PlaybackConflicts;
class PlayerLook;

// Read start's three answers to a waiting read; each does nothing when no read waits. Adding and playing
// start work that read start owns (a chooser goes with its panel, which the choice itself may close).
class ReadNowPlaybackConflictChoices {
public:
    virtual ~ReadNowPlaybackConflictChoices() = default;
    virtual void addPendingConflictReadToPlaylist() = 0;
    virtual void playPendingConflictReadNow() = 0;
    virtual void discardPendingConflictRead() = 0;
};

class ReadNowPlaybackConflictChooser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString previewText READ previewText NOTIFY changed)
    // [{ id, text }] in the order the reads were added.
    Q_PROPERTY(QVariantList addedReads READ addedReads NOTIFY changed)
    Q_PROPERTY(int addedCount READ addedCount NOTIFY changed)
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    // The theme's colour source is the system's: the card lies on the translucent material.
    Q_PROPERTY(bool usesMaterial READ usesMaterial NOTIFY changed)
    Q_PROPERTY(bool isPlatformNative READ isPlatformNative NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)
    Q_PROPERTY(bool isShowingHelp READ isShowingHelp WRITE setShowingHelp NOTIFY isShowingHelpChanged)

public:
    // Follows the waiting read and the added reads in `conflicts` and the theme in `look`; the choices run
    // on `executor`'s next turn.
    ReadNowPlaybackConflictChooser(PlaybackConflicts& conflicts, PlayerLook& look, Executor& executor,
                                   std::shared_ptr<ReadNowPlaybackConflictChoices> choices,
                                   bool reduceMotion = false);

    QString previewText() const;
    QVariantList addedReads() const;
    int addedCount() const;
    QString theme() const;
    ReadNowBarTheme barTheme() const;
    bool usesMaterial() const;
    bool isPlatformNative() const;
    bool reduceMotion() const { return m_reduceMotion; }
    bool isShowingHelp() const { return m_isShowingHelp; }
    void setShowingHelp(bool showing);

    Q_INVOKABLE void addToPlaylist();
    Q_INVOKABLE void playNow();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void toggleHelp() { setShowingHelp(!m_isShowingHelp); }
    // Where the help button sits, in the panel's own (top-left) coordinates: the popover points at it.
    Q_INVOKABLE void setHelpAnchor(const QRectF& rect) { m_helpAnchor = rect; }
    QRectF helpAnchor() const { return m_helpAnchor; }

signals:
    void changed();
    void isShowingHelpChanged();

private:
    // The panel may outlive the state at shutdown; the chooser then shows and does nothing.
    QPointer<PlaybackConflicts> m_conflicts;
    QPointer<PlayerLook> m_look;
    Executor& m_executor;
    std::shared_ptr<ReadNowPlaybackConflictChoices> m_choices;
    bool m_reduceMotion;
    bool m_isShowingHelp = false;
    QRectF m_helpAnchor;
};

// The height of a chooser that lists `addedCount` reads: 264 without any, else 294 and 38 for each of
// at most three.
double readNowPlaybackConflictPanelHeight(qsizetype addedCount);
inline constexpr double readNowPlaybackConflictPanelWidth = 360;

} // namespace vz
