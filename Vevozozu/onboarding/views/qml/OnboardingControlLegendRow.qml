import QtQuick
import Vevozozu.PlayerViews

// One row of the player-controls legend: the controls' symbols beside what they do.
Row {
    id: row
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    property var symbols: []
    property string title
    property string detail
    spacing: 10

    Item {
        width: 42
        height: 16
        Row {
            anchors.centerIn: parent
            spacing: 3
            Repeater {
                model: row.symbols
                OnboardingSymbol {
                    required property string modelData
                    anchors.verticalCenter: parent.verticalCenter
                    name: modelData
                    tint: row.appearance.primaryText
                    pointSize: 12
                }
            }
        }
    }
    Column {
        width: row.width - 52
        spacing: 2
        Text {
            width: parent.width
            text: row.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: row.appearance.primaryText
        }
        Text {
            width: parent.width
            text: row.detail
            font.pixelSize: 11
            color: row.appearance.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
