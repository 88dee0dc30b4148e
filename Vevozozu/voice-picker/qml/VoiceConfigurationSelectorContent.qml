import QtQuick
import QtQuick.Layouts

// The voice button's one-line label: speaker, voice name, language badge, engine, rating glyphs and the
// speed. The names give up their width first; the badge, glyphs and speed never shorten.
RowLayout {
    id: content
    objectName: "voiceConfigurationSelectorContent"
    property string voiceName
    property string engineName
    property string ratingGlyphs
    property string languageBadge // empty: none
    property string speedSymbol
    property string speedText // empty: the engine has no speed setting
    property color primaryText
    property color secondaryText
    property color ratingText
    spacing: 8

    VoicePickerSymbol {
        name: "speaker.wave.2.fill"
        tint: content.primaryText
        pointSize: 13
    }
    RowLayout {
        spacing: 4
        Layout.fillWidth: true
        Text {
            objectName: "voiceConfigurationVoiceName"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            text: content.voiceName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: content.primaryText
        }
        Text {
            text: "·"
            font.pixelSize: 13
            color: content.secondaryText
        }
        Text {
            objectName: "voiceConfigurationLanguageBadge"
            visible: content.languageBadge.length > 0
            text: content.languageBadge
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: content.primaryText
        }
        Text {
            visible: content.languageBadge.length > 0
            text: "·"
            font.pixelSize: 13
            color: content.secondaryText
        }
        VoicePickerSymbol {
            name: "cpu"
            tint: content.primaryText
            pointSize: 13
        }
        Text {
            objectName: "voiceConfigurationEngineName"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            text: content.engineName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.Medium
            color: content.primaryText
        }
    }
    Text {
        objectName: "voiceConfigurationRating"
        text: content.ratingGlyphs
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: content.ratingText
    }
    RowLayout {
        visible: content.speedText.length > 0
        spacing: 4
        VoicePickerSymbol {
            name: content.speedSymbol
            tint: content.secondaryText
            pointSize: 13
        }
        Text {
            objectName: "voiceConfigurationSpeed"
            text: content.speedText
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
            color: content.primaryText
        }
    }
}
