import QtQuick
import Vevozozu.Settings
import Vevozozu.PlayerViews

// "Player Preview" over the player's settings preview, which starts at the default view.
Column {
    property string defaultSize: "miniStrip"
    width: parent ? parent.width : implicitWidth
    spacing: 10
    Text {
        text: "Player Preview"
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: SettingsStyle.primary
    }
    ReadNowBarSettingsPreview {
        objectName: "settingsPlayerPreview"
        width: Math.min(parent.width, 560)
        defaultSize: parent.defaultSize
    }
}
