import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The Welcome & Setup window: the progress dots, the page of the current step, and Back, the step counter
// and the primary button under a divider, all in the colours of the current player theme. A step change
// replaces the page, which scales up from 0.985 as it fades in unless the desktop asks for less motion.
Rectangle {
    id: root
    objectName: "onboardingWindowView"
    required property var onboarding
    readonly property ReadNowThemeColors appearance: ReadNowThemes.colors(onboarding.theme)
    color: appearance.barBackground

    OnboardingProgressIndicator {
        id: progress
        anchors.top: parent.top
        anchors.topMargin: 28
        anchors.horizontalCenter: parent.horizontalCenter
        currentIndex: root.onboarding.stepIndex
        stepCount: root.onboarding.stepCount
        tint: root.appearance.accent
        appearance: root.appearance
    }

    readonly property real pageMargin: width >= 760 ? 52 : 20

    Item {
        id: pageArea
        objectName: "onboardingPageArea"
        anchors.top: progress.bottom
        anchors.bottom: divider.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.pageMargin
        anchors.rightMargin: root.pageMargin
        anchors.topMargin: 24
        anchors.bottomMargin: 24
        // One delegate per step: a new step makes a new page rather than updating the old one.
        Repeater {
            model: [root.onboarding.step]
            OnboardingPageContent {
                id: page
                required property string modelData
                width: pageArea.width
                height: pageArea.height
                transformOrigin: Item.Center
                onboarding: root.onboarding
                step: modelData
                appearance: root.appearance
                Component.onCompleted: {
                    if (!root.onboarding.reduceMotion)
                        enter.start()
                }
                ParallelAnimation {
                    id: enter
                    NumberAnimation { target: page; property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: page; property: "scale"; from: 0.985; to: 1; duration: 180; easing.type: Easing.InOutQuad }
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors.bottom: navigation.top
        width: parent.width
        height: 1
        color: root.appearance.withOpacity(root.appearance.secondaryText, 0.32)
    }

    Item {
        id: navigation
        objectName: "onboardingNavigationBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 34 + 44
        readonly property real sideMargin: root.width >= 640 ? 32 : 16
        Item {
            id: backSlot
            x: navigation.sideMargin
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(96, back.implicitWidth)
            height: 34
            OnboardingButton {
                id: back
                objectName: "onboardingBack"
                visible: root.onboarding.showsBack
                anchors.verticalCenter: parent.verticalCenter
                appearance: root.appearance
                minimumWidth: 96
                text: "Back"
                onClicked: root.onboarding.goBack()
            }
        }
        Text {
            id: counter
            objectName: "onboardingStepCounter"
            anchors.centerIn: parent
            // Where the buttons leave it no room, the progress dots above say as much.
            visible: (navigation.width - implicitWidth) / 2 - 12 >= backSlot.x + backSlot.width
                     && (navigation.width + implicitWidth) / 2 + 12 <= primary.x
            text: root.onboarding.counterText
            font.pixelSize: 13
            font.weight: Font.Medium
            color: root.appearance.secondaryText
        }
        OnboardingButton {
            id: primary
            objectName: "onboardingPrimaryButton"
            anchors.right: parent.right
            anchors.rightMargin: navigation.sideMargin
            anchors.verticalCenter: parent.verticalCenter
            appearance: root.appearance
            prominent: true
            large: true
            minimumWidth: 168
            text: root.onboarding.primaryButtonTitle
            onClicked: root.onboarding.performPrimaryAction()
        }
    }

    // Return is the primary button, except while a shortcut is being recorded.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !root.onboarding.isRecordingShortcut
        onActivated: root.onboarding.performPrimaryAction()
    }
}
