import QtQuick

// The voice button's one-line label: speaker, voice name, language badge, engine, rating glyphs and the
// speed. When the room is short the names give up width (the engine keeps up to half of what is left for
// both); the badge, glyphs and speed never shorten.
Item {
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
    readonly property bool hasBadge: languageBadge.length > 0
    readonly property bool hasSpeed: speedText.length > 0
    readonly property real fixedWidth: speaker.width + 8 + firstDot.implicitWidth + 4
                                       + (hasBadge ? badge.implicitWidth + 4 + secondDot.implicitWidth + 4 : 0)
                                       + cpu.width + 4 + 8 + rating.implicitWidth
                                       + (hasSpeed ? 8 + speed.width : 0) + 2 * 4
    readonly property real namesRoom: Math.max(0, width - fixedWidth)
    readonly property real engineWidth: Math.min(engineLabel.implicitWidth,
                                                 Math.max(namesRoom - voiceLabel.implicitWidth, namesRoom / 2))
    readonly property real voiceWidth: Math.min(voiceLabel.implicitWidth, namesRoom - engineWidth)
    implicitWidth: fixedWidth + voiceLabel.implicitWidth + engineLabel.implicitWidth
    implicitHeight: Math.max(voiceLabel.implicitHeight, speaker.height)

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        VoicePickerSymbol {
            id: speaker
            anchors.verticalCenter: parent.verticalCenter
            name: "speaker.wave.2.fill"
            tint: content.primaryText
            pointSize: 12
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                id: voiceLabel
                objectName: "voiceConfigurationVoiceName"
                anchors.verticalCenter: parent.verticalCenter
                width: content.voiceWidth
                text: content.voiceName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: content.primaryText
            }
            Text {
                id: firstDot
                anchors.verticalCenter: parent.verticalCenter
                text: "·"
                font.pixelSize: 13
                color: content.secondaryText
            }
            Text {
                id: badge
                objectName: "voiceConfigurationLanguageBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: content.hasBadge
                text: content.languageBadge
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: content.primaryText
            }
            Text {
                id: secondDot
                anchors.verticalCenter: parent.verticalCenter
                visible: content.hasBadge
                text: "·"
                font.pixelSize: 13
                color: content.secondaryText
            }
            VoicePickerSymbol {
                id: cpu
                anchors.verticalCenter: parent.verticalCenter
                name: "cpu"
                tint: content.primaryText
                pointSize: 12
            }
            Text {
                id: engineLabel
                objectName: "voiceConfigurationEngineName"
                anchors.verticalCenter: parent.verticalCenter
                width: content.engineWidth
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
            id: rating
            objectName: "voiceConfigurationRating"
            anchors.verticalCenter: parent.verticalCenter
            text: content.ratingGlyphs
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
            color: content.ratingText
        }
        Row {
            id: speed
            anchors.verticalCenter: parent.verticalCenter
            visible: content.hasSpeed
            spacing: 4
            VoicePickerSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: content.speedSymbol
                tint: content.secondaryText
                pointSize: 13
            }
            Text {
                objectName: "voiceConfigurationSpeed"
                anchors.verticalCenter: parent.verticalCenter
                text: content.speedText
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: content.primaryText
            }
        }
    }
}
