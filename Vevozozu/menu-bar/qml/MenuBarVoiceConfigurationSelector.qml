import QtQuick
import QtQuick.Controls

// The engine and voice the next read uses; opens the voice picker. Muted, with the reason, while the
// voice cannot change; still clickable then. Without the Kokoro weights it says so and shows how to get them.
Item {
    id: selector
    objectName: "menuBarVoiceSelector"
    required property var model
    readonly property var colors: model.colors
    readonly property bool locked: model.voiceLocked
    readonly property bool highlighted: model.selectedAction === "chooseVoiceConfiguration" || (!locked && area.containsMouse)
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }
    readonly property color primary: locked ? colors.muted : colors.primaryText
    readonly property color secondary: locked ? colors.muted : colors.secondaryText
    height: 36
    Accessible.role: Accessible.Button
    Accessible.name: model.voiceAccessibilityText
    Accessible.description: model.voiceAccessibilityHint
    Accessible.onPressAction: selector.model.dispatch("chooseVoiceConfiguration")
    // Locked or not, the help says what the selector does now. Its own tip, not the shared one: a theme of
    // fixed colours draws the popover in the light scheme, so the tip is light even on a dark desktop.
    ToolTip {
        objectName: "menuBarVoiceHelp"
        visible: area.containsMouse
        text: selector.model.voiceHelpText
        palette.toolTipBase: selector.model.lightScheme ? "#fbfbfb" : undefined
        palette.toolTipText: selector.model.lightScheme ? "#1d1d1f" : undefined
        palette.dark: selector.model.lightScheme ? "#b8b8b8" : undefined
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: selector.locked ? selector.colors.disabledFill : selector.colors.surface
        border.width: 1
        border.color: selector.highlighted ? withAlpha(selector.colors.selectionTint, 0.58) : withAlpha(selector.colors.outline, 0.14)
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: selector.highlighted ? withAlpha(selector.colors.selectionTint, 0.22) : "transparent"
        }
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        MenuBarSymbol { anchors.verticalCenter: parent.verticalCenter; name: "speaker.wave.2.fill"; tint: selector.secondary }
        Text {
            objectName: "menuBarVoiceRating"
            visible: text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: selector.model.ratingGlyphs
            color: selector.locked ? selector.colors.muted : selector.colors.rating
            font.pixelSize: 12
        }
        Text {
            objectName: "menuBarVoiceName"
            anchors.verticalCenter: parent.verticalCenter
            text: selector.model.voiceName
            color: selector.primary
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "menuBarEngineName"
            anchors.verticalCenter: parent.verticalCenter
            text: selector.model.engineName
            color: selector.secondary
            font.pixelSize: 12
        }
        Text {
            visible: selector.model.languageBadge.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: selector.model.languageBadge
            color: selector.secondary
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "menuBarVoiceSpeed"
            visible: text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: selector.model.speedText
            color: selector.primary
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
    Text {
        id: action
        objectName: "menuBarVoiceAction"
        visible: text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: selector.model.voiceActionTitle
        color: selector.colors.accent
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
    MenuBarSymbol {
        visible: !action.visible
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        pointSize: 11
        name: "chevron.up.chevron.down"
        tint: selector.secondary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: selector.model.dispatch("chooseVoiceConfiguration")
    }
}
