import QtQuick
import Vevozozu.PlayerChromeControls
import Vevozozu.PlayerViews

// The Diva Vazovud View: the large reading surface in the desktop's own light or dark look whatever the
// player theme, the reading content the host supplies (or the empty-content placeholder), and the stop
// confirmation over a dimmed surface while one is pending.
Item {
    id: view
    objectName: "readNowHugeReadingView"
    required property ReadNowPlayerViewModel player
    // The reading workspace's text view (or its getting-started page); none shows the placeholder.
    property Component readingContent: null
    readonly property ReadNowThemeColors colors: player.colors

    Item {
        id: surface
        objectName: "readNowHugeReadingSurface"
        anchors.fill: parent
        anchors.margins: 8

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: colors.systemWindow
        }
        Item {
            id: main
            anchors.fill: parent
            anchors.margins: 24
            enabled: !view.player.isShowingStopConfirmation
            Loader {
                objectName: "readNowHugeReadingContent"
                anchors.fill: parent
                active: view.readingContent !== null
                sourceComponent: view.readingContent
            }
            Column {
                objectName: "readNowHugeReadingPlaceholder"
                anchors.centerIn: parent
                visible: view.readingContent === null
                spacing: 10
                ReadNowSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "text.book.closed"
                    tint: colors.systemSecondary
                    pointSize: 40
                }
                Text {
                    objectName: "readNowHugeReadingPlaceholderTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Nothing Is Ready To Read"
                    color: colors.systemPrimary
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
            }
        }
        Rectangle {
            objectName: "readNowHugeReadingDimming"
            anchors.fill: parent
            radius: 14
            visible: view.player.isShowingStopConfirmation
            color: Qt.rgba(0, 0, 0, 0.28)
            MouseArea {
                anchors.fill: parent
                onClicked: view.player.cancelStop()
            }
        }
        Rectangle {
            // The confirmation's shadow: black at 0.24, 8 points down.
            visible: confirmation.visible
            x: confirmation.x
            y: confirmation.y + 8
            width: confirmation.width
            height: confirmation.height
            radius: 16
            color: Qt.rgba(0, 0, 0, 0.24)
        }
        ReadNowOverlayStopConfirmationView {
            id: confirmation
            anchors.centerIn: parent
            visible: view.player.isShowingStopConfirmation
            focus: visible
            title: view.player.stopConfirmationTitle
            message: view.player.stopConfirmationMessage
            colors: view.colors
            usesSystemMaterials: true
            usesNeutralSystemColors: true
            onStop: view.player.confirmStop()
            onCancel: view.player.cancelStop()
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: colors.withOpacity(colors.systemSeparator, 0.7)
        }
    }
}
