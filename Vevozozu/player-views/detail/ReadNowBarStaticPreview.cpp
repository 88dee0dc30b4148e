/*
 * Builds a fixed, paused sample of the player and feeds it to a view model, so that a theme and
 * look can be shown without real playback. QML sets the inputs on ReadNowStaticPreviewModel;
 * componentComplete then finds the shared appearance and look on the engine, creates the player
 * and connects the change signals. From then on a changed input or look leads to rebuild, which
 * turns the strings into typed values and replaces the player's whole state.
 */
#include "Vevozozu/player-views/detail/ReadNowBarStaticPreview.h"

#include "Vevozozu/app-state/groups/PlayerLook.h"

#include <QQmlEngine>

namespace vz {

ReadNowPreviewLook ReadNowPreviewLook::from(const PlayerLook& look)
{
    // These values are matched to the struct's fields by position, so a reordered field needs the
    // same change here.
    return {look.readNowOverlayBarTheme(),
            look.readNowOverlayMiniStripInformationExpanded(),
            look.readNowOverlayBarBackgroundOpacity(),
            look.readNowOverlayBarOutlineStyle(),
            look.readNowOverlayOuterStyle(),
            look.readNowOverlayFinishStrength(),
            look.readNowOverlayBackgroundBlur()};
}

ReadNowOverlayPresentationState
readNowStaticPreviewSampleState(ReadNowOverlayIdlePresentation presentation,
                                std::optional<ReadNowBarTheme> themeOverride,
                                std::optional<bool> informationExpandedOverride,
                                ReadNowBarStaticPreviewStyle style, const ReadNowPreviewLook& look)
{
    using Style = ReadNowBarStaticPreviewStyle;
    ReadNowOverlayPresentationState s;
    s.presentation = presentation;
    s.presentationTransitionEffect = ReadNowOverlaySizeTransitionEffect::standard;
    s.presentationTransitionID = 0;
    s.readNowOverlayMiniStripInformationExpanded =
        informationExpandedOverride.value_or(look.informationExpanded);
    s.readNowOverlayChromePressFeedbackEnabled = true;
    s.readNowOverlayDisplayedText =
        QStringLiteral("A quiet moment of reading lets the ideas settle before the next chapter begins.");
    AttributedText text(s.readNowOverlayDisplayedText);
    // The range is a start and a length: the word starts at index 18 and has 7 letters. If the
    // sample sentence loses the word, the text simply stays uncoloured.
    if (const qsizetype at = s.readNowOverlayDisplayedText.indexOf(QLatin1String("reading")); at >= 0)
        text.setForegroundColor({at, 7}, TextColor::systemBlue);
    s.readNowOverlayDisplayedAttributedText = text;
    s.readNowOverlayDisplayedDetail =
        QStringLiteral("Paused \u2022 Reading chunk 2 of 6 \u2022 preparing complete \u2022 RTF: 0.37\u00D7");
    s.readNowOverlayCurrentSourceTitle = QStringLiteral("First message");
    s.readNowOverlayDisplayedQueuePositionText = displayText(0, 4);
    s.readNowOverlayQueueNavigationPosition = ReadNowOverlayQueueNavigationPosition{0, 4};
    s.readNowOverlayDisplayedNextQueuedText = QStringLiteral("Next: A second sample passage.");
    s.readNowOverlayDisplayedNextQueueStatusText = QStringLiteral("Next ready");
    s.readNowOverlayCurrentElapsedText = QStringLiteral("0:18");
    s.readNowOverlayCurrentRemainingLabelText = QStringLiteral("-0:54");
    s.readNowOverlayQueueElapsedText = QStringLiteral("0:18");
    s.readNowOverlayQueueRemainingLabelText = QStringLiteral("-4:30");
    s.readNowOverlayCompactRemainingLabelText = QStringLiteral("-0:54");
    s.readNowOverlayCompactRemainingIsApproximate = false;
    // The numbers must agree with the label texts above: 18 seconds of 72 leaves 54, shown as
    // -0:54.
    s.readNowOverlayCurrentMessageElapsedSeconds = 18;
    s.readNowOverlayActualCurrentMessageElapsedSeconds = 18;
    s.readNowOverlayCurrentMessageDurationSeconds = 72;
    s.readNowOverlayActualQueueElapsedSeconds = 18;
    // The navigator takes 4 before 0, the reverse of the queue position above. Both place the
    // sample on the first of four items, which is why stepping to the previous item is off and to
    // the next one is on.
    s.readNowOverlayPlaylistNavigator = {4, 0, std::nullopt, std::nullopt};
    s.readNowOverlayShowsQueueNavigation = true;
    // The state symbol shows that playback is paused, while the button symbol shows the action it
    // offers, to resume.
    s.readNowOverlayCurrentPlaybackStateSymbolName = QStringLiteral("pause.fill");
    s.readNowOverlayPauseButtonSymbolName = QStringLiteral("play.fill");
    s.playPauseAccessibilityTitle = QStringLiteral("Resume Reading");
    s.readNowOverlayCanStepToPreviousSentence = true;
    s.readNowOverlayCanStepToNextSentence = true;
    s.readNowOverlayCanStepToPreviousQueueItem = false;
    s.readNowOverlayCanStepToNextQueueItem = true;
    s.canTogglePausePlayback = true;
    s.canStopPlayback = true;
    s.isShowingStopConfirmation = false;
    // With a look opacity of 0.6, a mini strip in thumbnail style gets 0.6, while the solid style
    // or the huge reading size gets 1.0. Only the solid style also removes the blur further down.
    s.barBackgroundOpacity =
        presentation == ReadNowOverlayIdlePresentation::hugeReading || style == Style::solid
            ? 1.0
            : look.barBackgroundOpacity;
    s.edgeOutlineRecipe = ReadNowOverlayEdgeOutlineRecipe::forStyle(look.outlineStyle);
    s.applyTheme(themeOverride.value_or(look.theme));
    s.outerStyle = look.outerStyle;
    s.finishStrength = look.finishStrength;
    s.backgroundBlur = style == Style::solid ? 0 : look.backgroundBlur;
    s.backdropBlendingMode = ReadNowBackdropBlendingMode::withinWindow;
    return s;
}

ReadNowStaticPreviewModel::ReadNowStaticPreviewModel(QObject* parent) : QObject(parent) {}

void ReadNowStaticPreviewModel::componentComplete()
{
    // QML calls this once the initial properties are set. Changes signalled before then reach no
    // rebuild, as the connection is made below, and the single rebuild at the end covers them.
    if (QQmlEngine* engine = qmlEngine(this)) {
        m_system = qobject_cast<ReadNowSystemAppearance*>(
            engine->property("readNowSystemAppearance").value<QObject*>());
        m_look = qobject_cast<PlayerLook*>(engine->property("readNowPlayerLook").value<QObject*>());
    }
    if (!m_system)
        m_system = new ReadNowSystemAppearance(nullptr, nullptr, this);
    m_player = new ReadNowPlayerViewModel(*m_system, this);
    if (m_look) {
        // Any change of the look redraws the sample.
        for (int i = m_look->metaObject()->methodOffset(); i < m_look->metaObject()->methodCount(); ++i) {
            // Starting at the offset skips inherited signals such as destroyed. A signal added to
            // the look's class is picked up without an edit here. The target is found by its text
            // signature, so rebuild must remain a slot without arguments under that name.
            const QMetaMethod method = m_look->metaObject()->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                connect(m_look, method, this, metaObject()->method(metaObject()->indexOfSlot("rebuild()")));
        }
    }
    connect(this, &ReadNowStaticPreviewModel::inputsChanged, this, &ReadNowStaticPreviewModel::rebuild);
    rebuild();
    // Sent after the first rebuild, so that a view reacting to it finds a player that already
    // holds the sample.
    emit playerChanged();
}

// Like the other setters, this returns early on an equal value, which spares a rebuild and a
// needless signal to bindings.
void ReadNowStaticPreviewModel::setTheme(const QString& theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    emit inputsChanged();
}

void ReadNowStaticPreviewModel::setPresentation(const QString& presentation)
{
    if (presentation == m_presentation)
        return;
    m_presentation = presentation;
    emit inputsChanged();
}

void ReadNowStaticPreviewModel::setStyle(const QString& style)
{
    if (style == m_style)
        return;
    m_style = style;
    emit inputsChanged();
}

// A negative value means no override, 0 forces the information closed and a positive value forces
// it open.
void ReadNowStaticPreviewModel::setInformationExpandedOverride(int value)
{
    if (value == m_expandedOverride)
        return;
    m_expandedOverride = value;
    emit inputsChanged();
}

void ReadNowStaticPreviewModel::rebuild()
{
    if (!m_player)
        return;
    // The size's number is reused as the presentation's number below, so the two enums must keep
    // matching values. A name that matches no size gives the mini strip, and an unmatched theme
    // name leaves the choice to the look.
    const auto presentation = fromRawValue<ReadNowOverlayDefaultSize>(m_presentation);
    // Any other string counts as settings.
    const auto style = m_style == QLatin1String("solid")       ? ReadNowBarStaticPreviewStyle::solid
                       : m_style == QLatin1String("thumbnail") ? ReadNowBarStaticPreviewStyle::thumbnail
                                                               : ReadNowBarStaticPreviewStyle::settings;
    const ReadNowPreviewLook look = m_look ? ReadNowPreviewLook::from(*m_look) : ReadNowPreviewLook{};
    m_player->setState(readNowStaticPreviewSampleState(
        presentation ? ReadNowOverlayIdlePresentation(int(*presentation))
                     : ReadNowOverlayIdlePresentation::miniStrip,
        fromRawValue<ReadNowBarTheme>(m_theme),
        m_expandedOverride < 0 ? std::nullopt : std::optional<bool>(m_expandedOverride > 0), style, look));
}

} // namespace vz
