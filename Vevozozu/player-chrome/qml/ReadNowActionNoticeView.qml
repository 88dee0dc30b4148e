import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The action notice: a themed card with a drag strip, the title beside a warning symbol, the message
// scrolling in its measured height, and one OK. Its size is the measured layout's.
Item {
    id: card
    property var notice
    property var panel: null
    readonly property var colors: ReadNowThemes.colors(notice ? notice.theme : "")
    // Its window's whole surface: opaque and square where the desktop cannot show through it.
    readonly property bool opaqueWindow: !ReadNowThemes.translucentWindows

    objectName: "readNowActionNoticeView"
    width: notice ? notice.cardWidth : 360
    height: notice ? notice.cardHeight : 150
    Accessible.role: Accessible.Grouping
    Accessible.name: "Action needed"

    function faded(c, x) { return Qt.rgba(c.r, c.g, c.b, c.a * x) }

    // The background moves the panel too.
    MouseArea {
        anchors.fill: parent
        onPressed: if (card.panel) card.panel.beginSystemMove()
    }
    // Under the translucent border: the border's pixels are the window's own.
    Rectangle {
        anchors.fill: parent
        visible: card.opaqueWindow
        color: background.color
    }
    Rectangle {
        id: background
        objectName: "readNowActionNoticeBackground"
        anchors.fill: parent
        radius: card.opaqueWindow ? 0 : 16
        color: card.notice && card.notice.usesMaterial ? card.faded(card.colors.systemWindow, card.opaqueWindow ? 1 : 0.92)
                                                       : card.colors.barBackground
        border.width: 1
        border.color: card.faded(card.colors.accent, 0.7)
    }
    Column {
        x: 14
        y: 14
        width: card.width - 28
        spacing: 8
        ReadNowMessageDragHandle {
            width: parent.width
            foreground: card.colors.secondaryText
            panel: card.panel
        }
        Row {
            spacing: 8
            ReadNowSymbol {
                name: "exclamationmark.triangle.fill"
                tint: card.colors.primaryText
                pointSize: 15
                y: 2
            }
            Text {
                objectName: "readNowActionNoticeTitle"
                width: 308
                text: card.notice ? card.notice.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: card.colors.primaryText
            }
        }
        Flickable {
            id: messageArea
            objectName: "readNowActionNoticeMessageArea"
            width: parent.width
            height: card.notice ? card.notice.messageHeight : 24
            contentWidth: width
            contentHeight: messageText.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                objectName: "readNowActionNoticeScrollBar"
                policy: messageArea.contentHeight > messageArea.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            Text {
                id: messageText
                objectName: "readNowActionNoticeMessage"
                width: messageArea.width
                text: card.notice ? card.notice.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: card.colors.secondaryText
            }
        }
        Item {
            width: parent.width
            height: 34
            ReadNowPlaybackConflictButton {
                objectName: "readNowActionNoticeOKButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 94
                text: "OK"
                fill: card.colors.accent
                foreground: card.colors.primaryText
                border: card.colors.accent
                onClicked: if (card.notice) card.notice.acknowledge()
            }
        }
    }
}
