import QtQuick
import Vevozozu.PlayerChromeControls

// The press feedback of every player chrome control: the label shrinks to 0.9 while pressed (an ease-out of
// 0.1 s), unless feedback is off or motion is reduced. With an interaction target the control keeps its
// region registered, so that a press on it never moves the window; a disabled region counts as background.
Item {
    id: style
    property bool reduceMotion: false
    property bool isEnabled: true // press feedback wanted
    property ReadNowControlHitShape interactionTarget: null
    property bool interactionRegionIsEnabled: false
    property string diagnosticToken: ""
    // The label's hit shape (its hit frame's `shape`); the press area's whole frame without one.
    property ReadNowControlHitShape hitShape: null
    readonly property bool feedbackActive: isEnabled && !reduceMotion
    readonly property bool pressed: press.pressed
    default property alias label: labelHolder.data
    signal clicked()

    activeFocusOnTab: false
    // The control that holds the style is the button a screen reader meets; the style adds none of its own.

    ReadNowPlayerChromeInteractionRegionReporter {
        objectName: "readNowChromeRegionReporter"
        anchors.fill: parent
        token: style.diagnosticToken
        target: style.interactionTarget
        isEnabled: style.interactionRegionIsEnabled
    }
    Item {
        id: labelHolder
        objectName: "readNowPressFeedbackLabel"
        anchors.fill: parent
        scale: style.feedbackActive && press.pressed ? 0.9 : 1.0
        Behavior on scale {
            enabled: style.feedbackActive
            NumberAnimation { duration: 100; easing.type: Easing.OutQuad }
        }
    }
    MouseArea {
        id: press
        anchors.fill: parent
        enabled: style.enabled
        containmentMask: style.hitShape
        onClicked: style.clicked()
    }
}
