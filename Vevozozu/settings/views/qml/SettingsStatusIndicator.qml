import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// A status line: a symbol (a spinner while in progress) and the message, both in the tone's colour.
Row {
    id: indicator
    property string message
    property string symbolName
    property string tone: "neutral"
    property bool isProgressing: false
    readonly property color toneColor: SettingsStyle.toneColor(tone)

    width: parent ? parent.width : implicitWidth
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: "Status: " + message
    Accessible.description: isProgressing ? "In progress" : SettingsStyle.toneWord(tone)

    BusyIndicator {
        objectName: "settingsStatusSpinner"
        visible: indicator.isProgressing
        running: visible
        width: 16
        height: 16
    }
    SettingsSymbol {
        objectName: "settingsStatusSymbol"
        visible: !indicator.isProgressing
        name: indicator.symbolName
        tint: indicator.toneColor
        pointSize: 14
    }
    Text {
        objectName: "settingsStatusMessage"
        width: indicator.width - 22
        text: indicator.message
        font.pixelSize: 12
        color: indicator.toneColor
        wrapMode: Text.Wrap
    }
}
