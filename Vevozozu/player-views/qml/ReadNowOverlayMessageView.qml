import QtQuick
import Vevozozu.PlayerChromeControls
import QtQuick.Controls

// A message card: title, text, optional symbol and a row of buttons at the trailing edge. Passive: a button
// only reports which action it stands for; the host removes the card. Escape runs the cancel action,
// Return the destructive one.
FocusScope {
    id: card
    property string title
    property string message
    property string tone: "neutral" // neutral, warning, destructive
    property string symbolName
    // [{ title, role }] with role cancel, primary or destructive, leading to trailing.
    property var actions: []
    property var colors
    property bool usesSystemMaterials: false
    property bool usesNeutralSystemColors: false
    signal triggered(int index)

    // Opaque whatever the theme: an alert over a page of text must not let the text through (an X11
    // desktop with a compositor shows any translucency).
    readonly property color backgroundColor: {
        const c = usesNeutralSystemColors || usesSystemMaterials ? colors.systemWindow : colors.protectedSurface
        return Qt.rgba(c.r, c.g, c.b, 1)
    }
    readonly property color outlineColor: usesNeutralSystemColors ? colors.withOpacity(colors.systemSeparator, 0.7)
        : usesSystemMaterials ? Qt.rgba(1, 1, 1, 0.24) : colors.withOpacity(colors.primaryText, 0.24)
    readonly property color titleColor: usesNeutralSystemColors ? colors.systemPrimary : colors.primaryText
    readonly property color messageColor: usesNeutralSystemColors ? colors.systemSecondary : colors.secondaryText
    readonly property color toneColor: tone === "warning" ? (usesNeutralSystemColors ? colors.systemYellow : colors.warning)
        : tone === "destructive" ? (usesNeutralSystemColors ? colors.systemRed : colors.destructive)
        : (usesNeutralSystemColors ? colors.systemAccent : colors.accent)

    width: 360
    implicitHeight: content.implicitHeight + 36
    height: implicitHeight
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    function indexOfRole(role) {
        for (let i = 0; i < actions.length; ++i)
            if (actions[i].role === role)
                return i
        return -1
    }
    Keys.onEscapePressed: (event) => {
        const i = indexOfRole("cancel")
        if (i >= 0) card.triggered(i)
    }
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        const i = indexOfRole("destructive")
        if (i >= 0) card.triggered(i)
        event.accepted = i >= 0
    }

    // The card is a surface: clicks on it stay on it.
    MouseArea { anchors.fill: parent }
    Rectangle {
        objectName: "readNowMessageCardBackground"
        anchors.fill: parent
        radius: 16
        color: card.backgroundColor
        border.width: 1
        border.color: card.outlineColor
    }
    Column {
        id: content
        x: 18
        y: 18
        width: 324
        spacing: 14
        Row {
            width: parent.width
            spacing: card.symbolName.length > 0 ? 10 : 0
            ReadNowSymbol {
                objectName: "readNowMessageSymbol"
                visible: card.symbolName.length > 0
                width: visible ? pointSize : 0
                name: card.symbolName
                tint: card.toneColor
                pointSize: 16
                Accessible.ignored: true
            }
            Column {
                width: parent.width - (card.symbolName.length > 0 ? 26 : 0)
                spacing: 6
                Text {
                    objectName: "readNowMessageTitle"
                    width: parent.width
                    text: card.title
                    color: card.titleColor
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "readNowMessageText"
                    width: parent.width
                    text: card.message
                    color: card.messageColor
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
        Row {
            objectName: "readNowMessageButtons"
            visible: card.actions.length > 0
            anchors.right: parent.right
            spacing: 10
            Repeater {
                model: card.actions
                Button {
                    required property var modelData
                    required property int index
                    objectName: "readNowMessageButton." + index
                    text: modelData.title
                    focusPolicy: Qt.NoFocus
                    Component.onCompleted: if (modelData.role === "cancel") palette.buttonText = Qt.binding(() => card.titleColor)
                    onClicked: card.triggered(index)
                }
            }
        }
    }
}
