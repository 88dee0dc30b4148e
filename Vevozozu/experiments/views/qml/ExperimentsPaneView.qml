import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The Experiments pane: its header, the joke button, the four cards (predictive buffering, pause fade,
// the flight recorder, the Draft Reader) in one scrolling column, and the pane's confirmations over it.
Rectangle {
    id: pane
    objectName: "experimentsPane"
    required property QtObject experiments
    required property var colors
    readonly property real inset: experiments.hasClose ? 16 : 24
    readonly property QtObject predictive: experiments.predictiveBuffering
    readonly property QtObject recorder: experiments.flightRecorder
    readonly property QtObject composer: experiments.composer

    color: experiments.hasClose ? colors.systemWindow : "transparent"
    implicitWidth: 420
    implicitHeight: 800
    Component.onCompleted: experiments.shown()

    Flickable {
        id: scroll
        objectName: "experimentsScroll"
        anchors.fill: parent
        contentHeight: stack.implicitHeight + 2 * pane.inset
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: stack
            x: pane.inset
            y: pane.inset
            width: pane.width - 2 * pane.inset
            spacing: 20

            Item {
                width: parent.width
                height: titles.implicitHeight
                Column {
                    id: titles
                    spacing: 4
                    Text {
                        objectName: "experimentsTitle"
                        text: "Experiments"
                        color: colors.systemPrimary
                        font.pixelSize: pane.experiments.hasClose ? 22 : 34
                        font.weight: Font.DemiBold
                    }
                    Text {
                        text: "For the curious"
                        color: colors.systemSecondary
                        font.pixelSize: 14
                    }
                }
                ReadNowRoundButton {
                    objectName: "experimentsClose"
                    visible: pane.experiments.hasClose
                    anchors.right: parent.right
                    anchors.top: parent.top
                    symbol: "xmark"
                    symbolSize: 11
                    tint: colors.systemSecondary
                    helpText: "Close Experiments"
                    onClicked: pane.experiments.close()
                }
            }

            Column {
                width: parent.width
                topPadding: 4
                bottomPadding: 4
                spacing: 8
                Item {
                    id: joke
                    objectName: "doNotPress"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: jokeLabel.implicitWidth + 64
                    height: jokeLabel.implicitHeight + 28
                    enabled: pane.experiments.canPressDoNotPress
                    scale: pane.experiments.isDoNotPressButtonPressed ? 0.97 : 1.0
                    Behavior on scale { NumberAnimation { duration: 100; easing.type: Easing.OutQuad } }
                    Accessible.role: Accessible.Button
                    Accessible.name: "Do Not Press"
                    Accessible.description: "Reads the next silly warning using the normal Zero Zov player."
                    Accessible.onPressAction: if (enabled) pane.experiments.pressDoNotPress()
                    Rectangle {
                        // The shadow: red at 0.28, 3 down.
                        anchors.fill: parent
                        anchors.topMargin: 3
                        anchors.bottomMargin: -3
                        radius: height / 2
                        color: colors.withOpacity(colors.systemRed, 0.28)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: colors.withOpacity(colors.systemRed, joke.enabled ? 1.0 : 0.45)
                    }
                    Row {
                        id: jokeLabel
                        anchors.centerIn: parent
                        spacing: 8
                        opacity: (joke.enabled ? 1.0 : 0.55) * (jokeMouse.pressed ? 0.92 : 1.0)
                        ReadNowSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "exclamationmark.triangle.fill"
                            tint: "white"
                            pointSize: 18
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "DO NOT PRESS"
                            color: "white"
                            font.pixelSize: 20
                            font.weight: Font.Bold
                        }
                    }
                    MouseArea {
                        id: jokeMouse
                        anchors.fill: parent
                        enabled: joke.enabled
                        onClicked: pane.experiments.pressDoNotPress()
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Button of minor consequences"
                    color: colors.systemSecondary
                    font.pixelSize: 13
                }
            }

            ExperimentsCard {
                objectName: "experimentsPredictiveBufferingCard"
                colors: pane.colors
                title: "Predictive Buffering"
                symbol: "gauge.with.dots.needle.33percent"
                contentSpacing: 14
                PredictiveBufferingSectionView {
                    colors: pane.colors
                    model: pane.predictive
                }
            }

            ExperimentsCard {
                objectName: "experimentsPauseFadeCard"
                colors: pane.colors
                title: "Pause Fade"
                symbol: "timer"
                Text {
                    width: parent.width
                    text: "How long Pause and Stop/Close fade speech into silence. Audition values during a read: shorter fades feel immediate, while longer fades sound more graceful but keep speaking a little longer after you press Pause. Navigation and replacement transitions stay fast."
                    wrapMode: Text.Wrap
                    color: colors.systemSecondary
                    font.pixelSize: 13
                }
                Row {
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "150 ms"
                        color: colors.systemSecondary
                        font.pixelSize: 12
                    }
                    Slider {
                        objectName: "pauseFadeSlider"
                        // The range a screen reader reads beside the value.
                        readonly property real minimumValue: from
                        readonly property real maximumValue: to
                        width: Math.min(360, stack.width - 40 - 110)
                        from: 150
                        to: 1000
                        stepSize: 25
                        snapMode: Slider.SnapAlways
                        value: pane.experiments.pauseFadeMilliseconds
                        Accessible.name: "Pause fade"
                        onMoved: pane.experiments.setPauseFadeMilliseconds(value)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "1000 ms"
                        color: colors.systemSecondary
                        font.pixelSize: 12
                    }
                }
                Item {
                    width: parent.width
                    height: useRecommended.height
                    Text {
                        objectName: "pauseFadeValueLine"
                        width: parent.width - useRecommended.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: pane.experiments.pauseFadeValueLine
                        wrapMode: Text.Wrap
                        color: colors.systemSecondary
                        font.pixelSize: 12
                    }
                    ExperimentsButton {
                        id: useRecommended
                        objectName: "pauseFadeUseRecommended"
                        anchors.right: parent.right
                        colors: pane.colors
                        title: "Use Recommended"
                        enabled: pane.experiments.canUseRecommendedPauseFade
                        onClicked: pane.experiments.useRecommendedPauseFade()
                    }
                }
            }

            ExperimentsCard {
                objectName: "experimentsFlightRecorderCard"
                colors: pane.colors
                title: "Developer Playback Flight Recorder"
                symbol: "record.circle"
                FlightRecorderSectionView {
                    colors: pane.colors
                    model: pane.recorder
                }
            }

            ExperimentsCard {
                objectName: "experimentsDraftReaderCard"
                colors: pane.colors
                title: "Draft Reader"
                symbol: "text.quote"
                DraftReaderComposerView {
                    colors: pane.colors
                    model: pane.composer
                }
            }
        }
    }

    ExperimentsAlert {
        objectName: "predictiveBufferingResetAlert"
        visible: pane.predictive.isConfirmingReset
        colors: pane.colors
        title: "Reset Predictive Buffering?"
        message: pane.predictive.resetMessage
        buttons: [{ text: "Reset Current Engine", destructive: true, objectName: "resetCurrentEngine" },
                  { text: "Reset All Engines", destructive: true, objectName: "resetAllEngines" },
                  { text: "Cancel", objectName: "resetCancel" }]
        onChosen: (index) => index === 0 ? pane.predictive.resetCurrentEngine()
                           : index === 1 ? pane.predictive.resetAllEngines() : pane.predictive.cancelReset()
    }
    ExperimentsAlert {
        objectName: "flightRecorderClearAlert"
        visible: pane.recorder.isShowingClearConfirmation
        colors: pane.colors
        title: "Clear Playback Flight Recorder?"
        message: "This permanently removes the retained developer playback sessions on this computer."
        buttons: [{ text: "Clear", destructive: true, objectName: "flightRecorderClearConfirm" },
                  { text: "Cancel", objectName: "flightRecorderClearCancel" }]
        onChosen: (index) => index === 0 ? pane.recorder.confirmClear() : pane.recorder.cancelClear()
    }
    ExperimentsAlert {
        objectName: "draftReaderReplacementAlert"
        visible: pane.composer.isConfirmingReplacement
        colors: pane.colors
        title: "Save changes before switching?"
        message: "The current text has not been saved as a draft."
        buttons: [{ text: "Save Draft", objectName: "draftReaderSwitchSave" },
                  { text: "Discard Changes", destructive: true, objectName: "draftReaderSwitchDiscard" },
                  { text: "Cancel", objectName: "draftReaderSwitchCancel" }]
        onChosen: (index) => index === 0 ? pane.composer.saveAndSwitch()
                           : index === 1 ? pane.composer.discardAndSwitch() : pane.composer.cancelSwitch()
    }
    ExperimentsAlert {
        objectName: "draftReaderDeleteAlert"
        visible: pane.composer.isConfirmingDraftDelete
        colors: pane.colors
        title: "Delete Saved Draft?"
        message: "This removes the selected .txt file. The current editor text will stay here as an unsaved draft."
        buttons: [{ text: "Delete Draft", destructive: true, objectName: "draftReaderDeleteConfirm" },
                  { text: "Cancel", objectName: "draftReaderDeleteCancel" }]
        onChosen: (index) => index === 0 ? pane.composer.confirmDelete() : pane.composer.cancelDelete()
    }
}
