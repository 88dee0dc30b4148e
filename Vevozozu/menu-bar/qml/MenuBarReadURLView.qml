import QtQuick

// Type the address of a public HTTPS article and have it read. Progress and failures come back through
// the state's Read URL feedback.
Column {
    id: panel
    objectName: "menuBarReadURLPanel"
    required property var model
    readonly property var colors: model.colors
    readonly property bool hasMessage: model.readURLMessageTitle.length > 0
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }
    width: 320
    padding: 12
    spacing: 12
    readonly property real innerWidth: width - 24

    Component.onCompleted: address.forceActiveFocus()
    onHasMessageChanged: if (hasMessage) address.forceActiveFocus()

    Row {
        spacing: 6
        MenuBarSymbol { anchors.verticalCenter: parent.verticalCenter; name: "link"; tint: panel.colors.primaryText; pointSize: 14 }
        Text { text: "Read URL"; font.pixelSize: 14; font.weight: Font.DemiBold; color: panel.colors.primaryText }
    }
    Text {
        width: panel.innerWidth
        text: "Load a public HTTPS article and read it aloud."
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: panel.colors.secondaryText
    }
    Rectangle {
        width: panel.innerWidth
        height: address.implicitHeight + 12
        radius: 7
        color: panel.colors.surface
        border.width: address.activeFocus ? 2 : 1
        border.color: address.activeFocus ? panel.colors.accent : withAlpha(panel.colors.outline, 0.14)
        Text {
            x: 9
            anchors.verticalCenter: parent.verticalCenter
            visible: address.text.length === 0
            text: "https://example.com/article"
            font.pixelSize: 14
            color: panel.colors.secondaryText
        }
        TextInput {
            id: address
            objectName: "menuBarReadURLAddress"
            x: 9
            width: parent.width - 18
            anchors.verticalCenter: parent.verticalCenter
            text: panel.model.address
            onTextEdited: panel.model.address = text
            font.pixelSize: 14
            color: panel.colors.primaryText
            selectionColor: panel.colors.accent
            clip: true
            inputMethodHints: Qt.ImhUrlCharactersOnly
            Accessible.name: "URL"
            Keys.onReturnPressed: panel.model.submitReadURL()
            Keys.onEnterPressed: panel.model.submitReadURL()
        }
    }
    Row {
        objectName: "menuBarReadURLBusy"
        visible: panel.model.readURLBusyText.length > 0
        spacing: 8
        Item {
            width: 14; height: 14
            anchors.verticalCenter: parent.verticalCenter
            Canvas {
                id: spinner
                anchors.fill: parent
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = panel.colors.accent
                    ctx.lineWidth = 2
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    ctx.arc(7, 7, 6, 0.1 * 2 * Math.PI, 0.85 * 2 * Math.PI)
                    ctx.stroke()
                }
                RotationAnimation on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: spinner.visible }
            }
        }
        Text { text: panel.model.readURLBusyText; font.pixelSize: 12; color: panel.colors.secondaryText }
    }
    Column {
        objectName: "menuBarReadURLMessage"
        visible: panel.model.readURLBusyText.length === 0 && panel.hasMessage
        width: panel.innerWidth
        spacing: 3
        Accessible.role: Accessible.StaticText
        Accessible.name: panel.model.readURLMessageTitle + ". " + panel.model.readURLMessageDetail
        Text {
            objectName: "menuBarReadURLMessageTitle"
            text: panel.model.readURLMessageTitle
            font.pixelSize: 12; font.weight: Font.DemiBold
            color: panel.colors.primaryText
        }
        Text {
            objectName: "menuBarReadURLMessageDetail"
            width: parent.width
            text: panel.model.readURLMessageDetail
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: panel.colors.secondaryText
        }
    }
    Item {
        width: panel.innerWidth
        height: submit.implicitHeight
        MenuBarThemedButton {
            objectName: "menuBarReadURLCancel"
            colors: panel.colors
            title: "Cancel"
            enabled: panel.model.canCancelReadURL
            onClicked: panel.model.cancelReadURL()
        }
        MenuBarThemedButton {
            id: submit
            objectName: "menuBarReadURLSubmit"
            anchors.right: parent.right
            colors: panel.colors
            title: panel.model.readURLSubmitTitle
            emphasized: true
            enabled: panel.model.canSubmitReadURL
            highlighted: panel.model.canSubmitReadURL
            onClicked: panel.model.submitReadURL()
        }
    }
}
