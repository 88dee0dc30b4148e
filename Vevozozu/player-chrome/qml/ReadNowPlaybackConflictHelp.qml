import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// The chooser's help: what each choice does, dressed for the player theme by the themed popover chrome.
ReadNowThemedPopoverChrome {
    id: help
    property var chooser
    readonly property var colors: themedPalette ? themedPalette : fallback

    objectName: "readNowPlaybackConflictHelp"
    theme: chooser ? chooser.theme : "macOSPlain"
    implicitWidth: 332
    implicitHeight: texts.implicitHeight + 32
    width: implicitWidth
    height: implicitHeight

    ownWindow: true
    cornerRadius: 10

    ReadNowPopoverWindowLevelBridge { }
    Rectangle {
        objectName: "readNowPlaybackConflictHelpOutline"
        anchors.fill: parent
        radius: help.surfaceRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(help.tint.r, help.tint.g, help.tint.b, 0.5)
    }

    Column {
        id: texts
        x: 16
        y: 16
        width: 300
        spacing: 10
        Repeater {
            model: [
                { text: "Play Now", heading: true },
                { text: "Add to the end of the playlist and play immediately.", heading: false },
                { text: "Add to Playlist", heading: true },
                { text: "Add to the end of the playlist to play when its turn comes.", heading: false },
                { text: "Sending several reads?", heading: true },
                { text: "Leave this dialog open. Each new send adds the previous read to the playlist. Choose Add to Playlist for the last one.", heading: false },
                { text: "Cancel", heading: true },
                { text: "Discard the latest read. It won’t be added to the playlist or played.", heading: false }
            ]
            Text {
                width: 300
                text: modelData.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                font.weight: modelData.heading ? Font.DemiBold : Font.Normal
                color: help.foreground
            }
        }
    }
}
