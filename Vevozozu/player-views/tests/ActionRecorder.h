/*
 * Hands a test a set of player callbacks that each append one line of text to a shared list, so
 * the test can compare which calls came, in what order and with which arguments.
 */
#pragma once
// Records every call of a player actions record, in order, as short texts ("stepSentence -1").

#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"

#include <QStringList>

namespace vz::testing {

struct ActionRecorder {
    QStringList calls;

    // The callbacks hold a pointer to this recorder, so it must outlive the returned record and
    // stay where it is; a copy of the recorder would not receive their calls.
    ReadNowOverlayPresentationActions actions()
    {
        ReadNowOverlayPresentationActions a;
        // Builds a callback for actions recorded by name alone. Only the pointer to the name is
        // captured, which works because string literals last as long as the program.
        const auto note = [this](const char* name) {
            return [this, name] { calls << QString::fromLatin1(name); };
        };
        a.onTogglePause = note("togglePause");
        a.onStop = note("stop");
        a.onClose = note("close");
        a.onMinimize = note("minimize");
        a.onConfirmStopConfirmation = note("confirmStop");
        a.onCancelStopConfirmation = note("cancelStop");
        // The presentation is written as its enum number, so expected texts depend on the order of
        // the enumerators.
        a.onChangePresentation = [this](ReadNowOverlayIdlePresentation p, const QString& reason) {
            calls << QStringLiteral("changePresentation %1 %2").arg(int(p)).arg(reason);
        };
        a.onOpenPlaylist = note("openPlaylist");
        a.onToggleMiniStripInformation = note("toggleInformation");
        a.onInteractionBegan = note("interactionBegan");
        a.onInteractionEnded = note("interactionEnded");
        // The flag is recorded as a number: true gives "scrubberHover 1".
        a.onMiniScrubberHoverChanged = [this](bool h) { calls << QStringLiteral("scrubberHover %1").arg(h); };
        a.onMiniScrubberInteractionBegan = note("miniScrubberBegan");
        a.onMiniScrubberInteractionEnded = note("miniScrubberEnded");
        a.onMiniStripTextLaneWidthChanged = [this](double w) {
            calls << QStringLiteral("laneWidth %1").arg(w);
        };
        a.onStepCurrentMessage = [this](int s) { calls << QStringLiteral("stepSentence %1").arg(s); };
        a.onStepQueueItem = [this](int s) { calls << QStringLiteral("stepQueue %1").arg(s); };
        a.onBeginScrub = note("beginScrub");
        a.onChangeScrub = [this](double v) { calls << QStringLiteral("changeScrub %1").arg(v); };
        a.onCommitScrub = [this](double v) { calls << QStringLiteral("commitScrub %1").arg(v); };
        a.onPlaylistNavigatorPreview = [this](qsizetype i) {
            calls << QStringLiteral("navigatorPreview %1").arg(i);
        };
        a.onPlaylistNavigatorCancel = note("navigatorCancel");
        a.onPlaylistNavigatorCommit = [this](qsizetype i) {
            calls << QStringLiteral("navigatorCommit %1").arg(i);
        };
        return a;
    }
};

} // namespace vz::testing
