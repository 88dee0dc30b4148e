import QtQuick
import Vevozozu.PlayerViews

// The chooser's help: what each choice does, on the themed popover surface.
Rectangle {
    id: help
    property var chooser
    readonly property var colors: ReadNowThemes.colors(chooser ? chooser.theme : "")

    objectName: "readNowPlaybackConflictHelp"
    implicitWidth: 332
    implicitHeight: texts.implicitHeight + 32
    width: implicitWidth
    height: implicitHeight
    radius: 10
    color: chooser && chooser.usesMaterial ? Qt.rgba(colors.systemWindow.r, colors.systemWindow.g, colors.systemWindow.b, 0.96)
                                           : colors.barBackground
    border.width: 1
    border.color: Qt.rgba(colors.accent.r, colors.accent.g, colors.accent.b, 0.5)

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
                color: help.colors.primaryText
            }
        }
    }
}
