/*
 * Declares the object between the player's host and QML: snapshots and actions go in from C++,
 * read-only properties and invokable methods face the views. Every property except colors shares
 * the single signal stateChanged, so one emission makes all their bindings read again. That works
 * because the values come from the snapshot, the window flag and the system appearance, and a
 * change in any of these ends in that signal. A getter that reads from another source would need
 * to emit it as well. View events change nothing in the snapshot; their effect shows up only when
 * the host sets a new one.
 */
#pragma once
// What the player's Qt Quick views bind to: one presentation snapshot, its colours resolved against the
// desktop, the values the views derive from it, and the actions record behind invokable methods. The
// views hold no logic of their own beyond hover and press effects.

#include "Vevozozu/player-chrome/controls/ReadNowMiniStripTextLaneWidthReporter.h"
#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vz {

// QML cannot create it, since the constructor needs a ReadNowSystemAppearance. The colors property
// is CONSTANT because the pointer stays the same for the model's whole life; the object behind it
// is rewritten in place.
class ReadNowPlayerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player's host")
    Q_PROPERTY(ReadNowThemeColors* colors READ colors CONSTANT)
    Q_PROPERTY(QString presentation READ presentation NOTIFY stateChanged)
    Q_PROPERTY(qint64 transitionID READ transitionID NOTIFY stateChanged)
    Q_PROPERTY(bool transitionIsAccentPulse READ transitionIsAccentPulse NOTIFY stateChanged)
    Q_PROPERTY(bool informationExpanded READ informationExpanded NOTIFY stateChanged)
    Q_PROPERTY(bool pressFeedbackEnabled READ pressFeedbackEnabled NOTIFY stateChanged)
    Q_PROPERTY(QVariant displayedAttributedText READ displayedAttributedText NOTIFY stateChanged)
    Q_PROPERTY(QString displayedText READ displayedText NOTIFY stateChanged)
    Q_PROPERTY(QVariantList detailChips READ detailChips NOTIFY stateChanged)
    Q_PROPERTY(bool hasBookBadge READ hasBookBadge NOTIFY stateChanged)
    Q_PROPERTY(QString bookBadgeSymbol READ bookBadgeSymbol NOTIFY stateChanged)
    Q_PROPERTY(QString bookBadgeStatusText READ bookBadgeStatusText NOTIFY stateChanged)
    Q_PROPERTY(bool bookBadgeShowsText READ bookBadgeShowsText NOTIFY stateChanged)
    Q_PROPERTY(bool opaqueWindow READ opaqueWindow NOTIFY stateChanged)
    Q_PROPERTY(double cardFillOpacity READ cardFillOpacity NOTIFY stateChanged)
    Q_PROPERTY(double shellOpacity READ shellOpacity NOTIFY stateChanged)
    Q_PROPERTY(double outlineWidth READ outlineWidth NOTIFY stateChanged)
    Q_PROPERTY(double outlineOpacity READ outlineOpacity NOTIFY stateChanged)
    Q_PROPERTY(QColor outlineColor READ outlineColor NOTIFY stateChanged)
    Q_PROPERTY(QVariantList shellFillStops READ shellFillStops NOTIFY stateChanged)
    Q_PROPERTY(QVariantList shellEdgeStops READ shellEdgeStops NOTIFY stateChanged)
    Q_PROPERTY(double backdropTintOpacity READ backdropTintOpacity NOTIFY stateChanged)
    Q_PROPERTY(QString pauseButtonSymbol READ pauseButtonSymbol NOTIFY stateChanged)
    Q_PROPERTY(QString playPauseTitle READ playPauseTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canTogglePause READ canTogglePause NOTIFY stateChanged)
    Q_PROPERTY(bool canStop READ canStop NOTIFY stateChanged)
    Q_PROPERTY(double elapsedSeconds READ elapsedSeconds NOTIFY stateChanged)
    Q_PROPERTY(double actualElapsedSeconds READ actualElapsedSeconds NOTIFY stateChanged)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY stateChanged)
    Q_PROPERTY(QString compactRemainingText READ compactRemainingText NOTIFY stateChanged)
    Q_PROPERTY(QString remainingAccessibilityLabel READ remainingAccessibilityLabel NOTIFY stateChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY stateChanged)
    Q_PROPERTY(QString remainingLabelText READ remainingLabelText NOTIFY stateChanged)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY stateChanged)
    Q_PROPERTY(bool canStepToPreviousSentence READ canStepToPreviousSentence NOTIFY stateChanged)
    Q_PROPERTY(bool canStepToNextSentence READ canStepToNextSentence NOTIFY stateChanged)
    Q_PROPERTY(bool canStepToPreviousQueueItem READ canStepToPreviousQueueItem NOTIFY stateChanged)
    Q_PROPERTY(bool canStepToNextQueueItem READ canStepToNextQueueItem NOTIFY stateChanged)
    Q_PROPERTY(bool hasNavigatorPosition READ hasNavigatorPosition NOTIFY stateChanged)
    Q_PROPERTY(QString navigatorPositionText READ navigatorPositionText NOTIFY stateChanged)
    Q_PROPERTY(QString navigatorPositionAccessibilityValue READ navigatorPositionAccessibilityValue NOTIFY
                   stateChanged)
    Q_PROPERTY(bool isShowingStopConfirmation READ isShowingStopConfirmation NOTIFY stateChanged)
    Q_PROPERTY(QString stopConfirmationTitle READ stopConfirmationTitle NOTIFY stateChanged)
    Q_PROPERTY(QString stopConfirmationMessage READ stopConfirmationMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasReadingRequest READ hasReadingRequest NOTIFY stateChanged)

public:
    // The appearance object is kept by reference and must outlive the model.
    explicit ReadNowPlayerViewModel(ReadNowSystemAppearance& system, QObject* parent = nullptr);

    // A snapshot equal to the current one is dropped without a signal, so the host may send the
    // same state repeatedly at the cost of a comparison.
    void setState(const ReadNowOverlayPresentationState& state);
    // The reference shows the next snapshot after setState; copy it to compare old with new.
    const ReadNowOverlayPresentationState& state() const { return m_state; }
    // Replaces the whole record and sends no signal, because no property reads it. Calls made
    // afterwards use the new actions, those of the lane width reporter included.
    void setActions(ReadNowOverlayPresentationActions actions) { m_actions = std::move(actions); }
    const ReadNowOverlayPresentationActions& actions() const { return m_actions; }

    ReadNowThemeColors* colors() const { return m_colors; }
    // The views of this model are the whole surface of a window of their own (the player's panel), not a
    // sample inside another view.
    void setFillsWindow(bool fills);
    // That window cannot show the desktop through it: the card is drawn opaque and square.
    bool opaqueWindow() const { return m_fillsWindow && !m_system.translucentWindows(); }
    // One of "hugeReading", "miniStrip" or "iconPill".
    QString presentation() const;
    qint64 transitionID() const { return m_state.presentationTransitionID; }
    bool transitionIsAccentPulse() const;
    bool informationExpanded() const { return m_state.readNowOverlayMiniStripInformationExpanded; }
    bool pressFeedbackEnabled() const { return m_state.readNowOverlayChromePressFeedbackEnabled; }
    QVariant displayedAttributedText() const;
    // The plain characters of the same text that displayedAttributedText returns with its runs, so
    // the two always agree.
    QString displayedText() const { return m_state.readNowOverlayDisplayedAttributedText.text(); }
    // Builds a new list at each read; every entry is a map with the keys text, color,
    // monospacedDigits and help, which the views look up by name.
    QVariantList detailChips() const;
    // The three badge getters below ask this first, because reading through an empty optional is
    // undefined. Without a badge they give an empty string or false.
    bool hasBookBadge() const { return m_state.bookReadingBadge.has_value(); }
    QString bookBadgeSymbol() const
    {
        return hasBookBadge() ? m_state.bookReadingBadge->symbolName : QString();
    }
    QString bookBadgeStatusText() const
    {
        return hasBookBadge() ? m_state.bookReadingBadge->statusText : QString();
    }
    bool bookBadgeShowsText() const { return hasBookBadge() && m_state.bookReadingBadge->showsText; }
    // Exactly 1.0 in an opaque window, otherwise derived from the bar's background opacity.
    double cardFillOpacity() const;
    // The bar's opacity as it stands, without the opaque window rule: at 0.6 in such a window this
    // stays 0.6 while cardFillOpacity is 1.0.
    double shellOpacity() const { return m_state.barBackgroundOpacity; }
    double outlineWidth() const { return m_state.edgeOutlineRecipe.lineWidth; }
    // Depends on cardFillOpacity, so it too changes when the window turns opaque.
    double outlineOpacity() const;
    QColor outlineColor() const;
    // Each stop is a map with color and location, where the opacity is already part of the colour.
    // The stops differ between light and dark desktops.
    QVariantList shellFillStops() const;
    QVariantList shellEdgeStops() const;
    double backdropTintOpacity() const;
    QString pauseButtonSymbol() const { return m_state.readNowOverlayPauseButtonSymbolName; }
    QString playPauseTitle() const { return m_state.playPauseAccessibilityTitle; }
    bool canTogglePause() const { return m_state.canTogglePausePlayback; }
    bool canStop() const { return m_state.canStopPlayback; }
    double elapsedSeconds() const { return m_state.readNowOverlayCurrentMessageElapsedSeconds; }
    // NaN when the snapshot has no actual position, so compare it with care: every ordinary
    // comparison with NaN except != is false.
    double actualElapsedSeconds() const;
    double durationSeconds() const { return m_state.readNowOverlayCurrentMessageDurationSeconds; }
    QString compactRemainingText() const { return m_state.readNowOverlayCompactRemainingLabelText; }
    QString remainingAccessibilityLabel() const;
    QString elapsedText() const { return m_state.readNowOverlayCurrentElapsedText; }
    QString remainingLabelText() const { return m_state.readNowOverlayCurrentRemainingLabelText; }
    QString sourceTitle() const { return m_state.readNowOverlayCurrentSourceTitle; }
    bool canStepToPreviousSentence() const { return m_state.readNowOverlayCanStepToPreviousSentence; }
    bool canStepToNextSentence() const { return m_state.readNowOverlayCanStepToNextSentence; }
    bool canStepToPreviousQueueItem() const { return m_state.readNowOverlayCanStepToPreviousQueueItem; }
    bool canStepToNextQueueItem() const { return m_state.readNowOverlayCanStepToNextQueueItem; }
    // The strip's position: the queue position, else 1 of 1 for a one-item Playlist, else none.
    std::optional<ReadNowOverlayQueueNavigationPosition> navigatorPosition() const;
    // Asks navigatorPosition rather than the snapshot's optional, so a one-item Playlist counts as
    // having a position.
    bool hasNavigatorPosition() const { return navigatorPosition().has_value(); }
    // Empty without a position, whereas the accessibility value below then says "Empty", so that
    // there is still something to read out.
    QString navigatorPositionText() const;
    QString navigatorPositionAccessibilityValue() const;
    bool isShowingStopConfirmation() const { return m_state.isShowingStopConfirmation; }
    QString stopConfirmationTitle() const { return m_state.stopConfirmationTitle; }
    QString stopConfirmationMessage() const { return m_state.stopConfirmationMessage; }
    bool hasReadingRequest() const { return m_state.readNowOverlayReadingRequest != nullptr; }

    // Does not consult canTogglePause. Likewise stop ignores canStop and the step methods ignore
    // the canStep properties, so a caller that wants those limits has to check them first.
    Q_INVOKABLE void togglePause() { m_actions.onTogglePause(); }
    // Only reports the request. Whether a confirmation is showing comes back through the next
    // snapshot, and the answer then goes out through confirmStop or cancelStop.
    Q_INVOKABLE void stop() { m_actions.onStop(); }
    Q_INVOKABLE void close() { m_actions.onClose(); }
    Q_INVOKABLE void minimize() { m_actions.onMinimize(); }
    // A name that matches no size does nothing; the reason is handed on unchanged.
    Q_INVOKABLE void changePresentation(const QString& presentation, const QString& reason);
    Q_INVOKABLE void confirmStop() { m_actions.onConfirmStopConfirmation(); }
    Q_INVOKABLE void cancelStop() { m_actions.onCancelStopConfirmation(); }
    Q_INVOKABLE void openPlaylist() { m_actions.onOpenPlaylist(); }
    // Flips nothing here: informationExpanded keeps its value until a snapshot with the other one
    // arrives.
    Q_INVOKABLE void toggleInformation() { m_actions.onToggleMiniStripInformation(); }
    // A sentence or Playlist step is one interaction: began, step, ended.
    Q_INVOKABLE void stepSentence(int step);
    Q_INVOKABLE void stepQueueItem(int step);
    Q_INVOKABLE void miniScrubberHoverChanged(bool hovered) { m_actions.onMiniScrubberHoverChanged(hovered); }
    // Differs from scrubBegan in also opening a mini scrubber interaction, which only
    // miniScrubCommitted closes. A scrub begun with one pair must therefore be committed with the
    // same pair.
    Q_INVOKABLE void miniScrubBegan();
    // Has no mini variant, since a change in mid-scrub neither opens nor closes an interaction.
    Q_INVOKABLE void scrubChanged(double seconds) { m_actions.onChangeScrub(seconds); }
    Q_INVOKABLE void miniScrubCommitted(double seconds);
    Q_INVOKABLE void scrubBegan() { m_actions.onBeginScrub(); }
    Q_INVOKABLE void scrubCommitted(double seconds) { m_actions.onCommitScrub(seconds); }
    // The text lane's laid-out width, rounded to the pixel grid; reported once per new finite positive width.
    Q_INVOKABLE void textLaneWidthChanged(double width, double devicePixelRatio);

signals:
    void stateChanged();

private:
    // Has to follow every change of m_state or of the system palette, and come before
    // stateChanged.
    void resolveColors();

    ReadNowSystemAppearance& m_system;
    // Created with this model as its parent, which deletes it; nothing else here may.
    ReadNowThemeColors* m_colors;
    // Holds default values until the first setState, and the getters work from those.
    ReadNowOverlayPresentationState m_state;
    ReadNowOverlayPresentationActions m_actions;
    bool m_fillsWindow = false;
    // The callback looks up m_actions at the time of the call, so it needs no renewal after
    // setActions. Declared after m_actions, the reporter is destroyed before the record it calls
    // into.
    ReadNowMiniStripTextLaneWidthReporter m_laneWidthReporter{
        [this](double width) { m_actions.onMiniStripTextLaneWidthChanged(width); }};
};

} // namespace vz

// Lets AttributedText travel inside a QVariant, as displayedAttributedText needs. The macro must
// stand at global scope, hence its place after the namespace and the qualified name.
Q_DECLARE_METATYPE(vz::AttributedText)
