import QtQuick

// The player's window buttons: close (hides the player), minimise, and the smaller and bigger player.
Row {
    id: cluster
    property var colors
    property string presentation: "miniStrip"
    signal close()
    signal minimize()
    signal select(string presentation, string reason)
    spacing: 2

    ReadNowRoundButton {
        objectName: "readNowPlayerCloseButton"
        symbol: "xmark"
        symbolSize: 10
        tint: colors.withOpacity(colors.primaryText, 0.72)
        hoverTint: colors.accent
        helpText: "Close Player"
        onClicked: cluster.close()
    }
    ReadNowRoundButton {
        objectName: "readNowPlayerMinimizeButton"
        symbol: "minus"
        symbolSize: 10
        tint: colors.withOpacity(colors.primaryText, 0.72)
        hoverTint: colors.accent
        helpText: "Minimize Player"
        onClicked: cluster.minimize()
    }
    ReadNowRoundButton {
        objectName: "readNowPlayerSmallerButton"
        symbol: "arrow.down.right.and.arrow.up.left"
        symbolSize: 10
        tint: colors.withOpacity(colors.primaryText, 0.72)
        hoverTint: colors.accent
        helpText: "Icon Pill"
        onClicked: cluster.select("iconPill", "smaller_button")
    }
    ReadNowRoundButton {
        objectName: "readNowPlayerBiggerButton"
        symbol: "arrow.up.left.and.arrow.down.right"
        symbolSize: 10
        tint: colors.withOpacity(colors.primaryText, 0.72)
        hoverTint: colors.accent
        helpText: "Diva Vazovud View"
        onClicked: cluster.select("hugeReading", "bigger_button")
    }
}
