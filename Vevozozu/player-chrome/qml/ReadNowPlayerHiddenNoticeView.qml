import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The "Player hidden" reminder: a header with the dismiss button, the wrapped explanation and the
// "Don't show this again" box, on the desktop's own window material. 360 wide; as tall as the text needs.
Item {
    id: card
    objectName: "readNowPlayerHiddenNoticeView"
    property var notice
    // The text last announced to assistive technology.
    property string announcement
    readonly property var colors: ReadNowThemes.colors("")
    // Its window's whole surface: opaque and square where the desktop cannot show through it.
    readonly property bool opaqueWindow: !ReadNowThemes.translucentWindows

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 32
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: "Player hidden"
    Accessible.description: announcement

    function faded(c, x) { return Qt.rgba(c.r, c.g, c.b, c.a * x) }

    Shortcut {
        sequence: "Escape"
        onActivated: if (card.notice) card.notice.dismiss()
    }
    // Under the translucent border: the border's pixels are the window's own.
    Rectangle {
        anchors.fill: parent
        visible: card.opaqueWindow
        color: background.color
    }
    Rectangle {
        id: background
        objectName: "readNowPlayerHiddenNoticeBackground"
        anchors.fill: parent
        radius: card.opaqueWindow ? 0 : 12
        color: card.faded(card.colors.systemWindow, card.opaqueWindow ? 1 : 0.96)
        border.width: 1
        border.color: card.faded(card.colors.systemSeparator, 0.6)
    }
    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, 24)
            Text {
                id: title
                objectName: "readNowPlayerHiddenNoticeTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: card.notice ? card.notice.title : ""
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: card.colors.systemPrimary
            }
            Item {
                objectName: "readNowPlayerHiddenNoticeDismiss"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                Accessible.role: Accessible.Button
                Accessible.name: "Dismiss reminder"
                function accessiblePressAction() { if (card.notice) card.notice.dismiss() }
                ToolTip.visible: dismissArea.containsMouse
                ToolTip.delay: 800
                ToolTip.text: "Dismiss reminder"
                ReadNowSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    tint: dismissArea.containsMouse ? card.colors.systemPrimary : card.colors.systemSecondary
                    pointSize: 12
                }
                MouseArea {
                    id: dismissArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: if (card.notice) card.notice.dismiss()
                }
            }
        }
        Text {
            objectName: "readNowPlayerHiddenNoticeMessage"
            width: parent.width
            text: card.notice ? card.notice.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: card.colors.systemPrimary
        }
        CheckBox {
            id: suppress
            objectName: "readNowPlayerHiddenNoticeSuppress"
            text: "Don’t show this again"
            focusPolicy: Qt.NoFocus
            padding: 0
            spacing: 6
            font.pixelSize: 12
            checked: card.notice ? card.notice.suppressReminder : false
            onToggled: if (card.notice) card.notice.suppressReminder = checked
            indicator: Rectangle {
                x: suppress.leftPadding
                y: suppress.topPadding + (suppress.availableHeight - height) / 2
                width: 14
                height: 14
                radius: 3
                color: suppress.checked ? card.colors.systemAccent : card.colors.systemWindow
                border.width: 1
                border.color: suppress.checked ? card.colors.systemAccent : card.faded(card.colors.systemSecondary, 0.7)
                ReadNowSymbol {
                    anchors.centerIn: parent
                    visible: suppress.checked
                    name: "checkmark"
                    tint: "white"
                    pointSize: 10
                }
            }
            contentItem: Text {
                leftPadding: suppress.indicator.width + suppress.spacing
                text: suppress.text
                font: suppress.font
                color: card.colors.systemPrimary
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
