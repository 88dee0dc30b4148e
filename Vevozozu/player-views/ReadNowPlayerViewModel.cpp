/*
 * Turns a presentation snapshot and the desktop's appearance into values the views can show, and
 * passes view events on as ordered action calls. The getters compute from m_state, m_system and
 * m_colors at each read and cache nothing, so bindings pick up new values only when stateChanged
 * fires. Colours are the exception: resolveColors writes them into m_colors, and it has to run
 * before that signal, or the views would read the old ones.
 */
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"

#include "Vevozozu/player-chrome/controls/ReadNowOverlayMiniStripDetailParts.h"
#include "Vevozozu/player-views/detail/ReadNowOverlayChromeTexts.h"

#include <QVariantMap>
#include <cmath>

namespace vz {

ReadNowPlayerViewModel::ReadNowPlayerViewModel(ReadNowSystemAppearance& system, QObject* parent)
    : QObject(parent), m_system(system), m_colors(new ReadNowThemeColors(this))
{
    // A desktop change brings no new snapshot, so the colours are resolved again from the stored
    // one. Passing this as context ends the connection when the model is destroyed.
    connect(&m_system, &ReadNowSystemAppearance::changed, this, [this] {
        resolveColors();
        emit stateChanged();
    });
    // Gives the views resolved colours before the first setState, based on the default state.
    resolveColors();
}

void ReadNowPlayerViewModel::setState(const ReadNowOverlayPresentationState& state)
{
    if (state == m_state)
        return;
    m_state = state;
    resolveColors();
    emit stateChanged();
}

void ReadNowPlayerViewModel::setFillsWindow(bool fills)
{
    if (fills == m_fillsWindow)
        return;
    // Colours do not depend on this flag, so the signal alone is enough.
    m_fillsWindow = fills;
    emit stateChanged();
}

void ReadNowPlayerViewModel::resolveColors()
{
    m_colors->resolve(m_state.readNowThemePresentation, m_state.readNowBarAppearance, m_system.palette());
}

QString ReadNowPlayerViewModel::presentation() const
{
    switch (m_state.presentation) {
    case ReadNowOverlayIdlePresentation::hugeReading:
        return QStringLiteral("hugeReading");
    case ReadNowOverlayIdlePresentation::miniStrip:
        return QStringLiteral("miniStrip");
    case ReadNowOverlayIdlePresentation::iconPill:
        return QStringLiteral("iconPill");
    }
    // Reached only by a value outside the three enumerators. Without a default case, a compiler
    // can warn when a new one is not handled.
    return {};
}

bool ReadNowPlayerViewModel::transitionIsAccentPulse() const
{
    return m_state.presentationTransitionEffect == ReadNowOverlaySizeTransitionEffect::accentPulse;
}

QVariant ReadNowPlayerViewModel::displayedAttributedText() const
{
    return QVariant::fromValue(m_state.readNowOverlayDisplayedAttributedText);
}

QVariantList ReadNowPlayerViewModel::detailChips() const
{
    QVariantList chips;
    for (const QString& text : readNowOverlayMiniStripDetailParts(m_state.readNowOverlayDisplayedDetail)) {
        // The text decides the kind, the kind the style, and the style names a colour role rather
        // than a colour, so chips follow the theme.
        const OverlayDetailChipStyle style = overlayDetailChipStyle(overlayDetailChipKind(text));
        chips.append(QVariantMap{
            {QStringLiteral("text"), text},
            {QStringLiteral("color"), readNowColorWithOpacity(m_colors->role(style.role), style.opacity)},
            {QStringLiteral("monospacedDigits"), style.monospacedDigits},
            {QStringLiteral("help"), overlayDetailChipHelp(text)},
        });
    }
    return chips;
}

double ReadNowPlayerViewModel::cardFillOpacity() const
{
    return opaqueWindow() ? 1.0 : readNowCard::fillOpacity(m_state.barBackgroundOpacity);
}

double ReadNowPlayerViewModel::outlineOpacity() const
{
    // Goes through cardFillOpacity, so in an opaque window the recipe is given 1.0 instead of the
    // value derived from the bar's opacity.
    return m_state.edgeOutlineRecipe.opacity(cardFillOpacity());
}

QColor ReadNowPlayerViewModel::outlineColor() const
{
    return m_state.readNowThemePresentation.isPlatformNative ? m_colors->systemSeparator()
                                                             : m_colors->accent();
}

namespace {

QVariantList gradientStops(const std::vector<ReadNowOuterShellGradientStop>& stops)
{
    QVariantList list;
    for (const ReadNowOuterShellGradientStop& stop : stops) {
        const QColor tone =
            stop.tone == ReadNowOuterShellGradientStop::Tone::black ? QColor(Qt::black) : QColor(Qt::white);
        list.append(QVariantMap{{QStringLiteral("color"), readNowColorWithOpacity(tone, stop.opacity)},
                                {QStringLiteral("location"), stop.location}});
    }
    return list;
}

} // namespace

QVariantList ReadNowPlayerViewModel::shellFillStops() const
{
    return gradientStops(m_state.outerShellStyle(m_system.isDark()).fillStops);
}

QVariantList ReadNowPlayerViewModel::shellEdgeStops() const
{
    const auto edge = m_state.outerShellStyle(m_system.isDark()).edge;
    // An empty list tells the views that there is no edge to draw.
    if (!edge)
        return {};
    if (edge->kind == ReadNowOuterShellEdge::Kind::gradient)
        return gradientStops(edge->stops);
    // A solid edge is a gradient of one tone.
    using Stop = ReadNowOuterShellGradientStop;
    // Equal tone and opacity at locations 0 and 1 let the views draw both kinds of edge the same
    // way.
    return gradientStops(
        {Stop{Stop::Tone::white, edge->opacity, 0}, Stop{Stop::Tone::white, edge->opacity, 1}});
}

double ReadNowPlayerViewModel::backdropTintOpacity() const
{
    return readNowCard::backdropTintOpacity(m_state.backdropStyle(m_system.isDark()).blur);
}

double ReadNowPlayerViewModel::actualElapsedSeconds() const
{
    // The property is a plain double, so NaN stands for "no value", the same mark
    // OverlayScrubberRowModel::actualValue uses.
    return m_state.readNowOverlayActualCurrentMessageElapsedSeconds.value_or(qQNaN());
}

QString ReadNowPlayerViewModel::remainingAccessibilityLabel() const
{
    return readNowRemainingTimeAccessibilityLabel(m_state.readNowOverlayCompactRemainingIsApproximate);
}

std::optional<ReadNowOverlayQueueNavigationPosition> ReadNowPlayerViewModel::navigatorPosition() const
{
    if (m_state.readNowOverlayQueueNavigationPosition)
        return m_state.readNowOverlayQueueNavigationPosition;
    // A Playlist with one item and no queue position still shows a place: index 0 of 1, read out
    // as "1 of 1".
    if (m_state.readNowOverlayPlaylistNavigator.itemCount == 1)
        return ReadNowOverlayQueueNavigationPosition{0, 1};
    return std::nullopt;
}

QString ReadNowPlayerViewModel::navigatorPositionText() const
{
    const auto position = navigatorPosition();
    return position ? compactText(*position) : QString();
}

QString ReadNowPlayerViewModel::navigatorPositionAccessibilityValue() const
{
    const auto position = navigatorPosition();
    if (!position)
        return QStringLiteral("Empty");
    // The index counts from zero: index 2 with a total of 5 reads "3 of 5".
    return QStringLiteral("%1 of %2").arg(position->index + 1).arg(position->totalCount);
}

void ReadNowPlayerViewModel::changePresentation(const QString& presentation, const QString& reason)
{
    // A name that matches no size is ignored. The number is carried from one enum to the other
    // through int, so both must give the same size the same value; reordering either one would
    // select the wrong presentation.
    if (const auto value = fromRawValue<ReadNowOverlayDefaultSize>(presentation))
        m_actions.onChangePresentation(ReadNowOverlayIdlePresentation(int(*value)), reason);
}

void ReadNowPlayerViewModel::stepSentence(int step)
{
    m_actions.onInteractionBegan();
    m_actions.onStepCurrentMessage(step);
    m_actions.onInteractionEnded();
}

void ReadNowPlayerViewModel::stepQueueItem(int step)
{
    m_actions.onInteractionBegan();
    m_actions.onStepQueueItem(step);
    m_actions.onInteractionEnded();
}

void ReadNowPlayerViewModel::miniScrubBegan()
{
    // The interaction opens before the scrub and miniScrubCommitted closes it after the commit, so
    // the whole scrub lies inside it. Keep the two methods mirrored.
    m_actions.onMiniScrubberInteractionBegan();
    m_actions.onBeginScrub();
}

void ReadNowPlayerViewModel::miniScrubCommitted(double seconds)
{
    m_actions.onCommitScrub(seconds);
    m_actions.onMiniScrubberInteractionEnded();
}

void ReadNowPlayerViewModel::textLaneWidthChanged(double width, double devicePixelRatio)
{
    // The reporter decides whether the width is passed on; its callback, set in the header, ends
    // in onMiniStripTextLaneWidthChanged.
    m_laneWidthReporter.geometryChanged(width, devicePixelRatio);
}

} // namespace vz
