import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The large view's engine and voice toolbar: "⚡ Favorites", the engine setup gear when the engine installs
// a package, and the wide voice button, centred in the row. Locked controls are dimmed and show why when
// clicked; the gear stays usable. Everything it shows and does is the model's.
Item {
    id: toolbar
    objectName: "readVoiceToolbar"
    required property var model
    readonly property ReadNowThemeColors themeColors: ReadNowThemes.colors(model.theme)
    readonly property bool huge: model.isHugeReadingLayout
    implicitHeight: 32
    height: implicitHeight

    VoicePickerColors {
        id: colors
        themedPalette: toolbar.themeColors
        ratingRole: toolbar.model.ratingRole
    }

    Component.onCompleted: model.setAnchors(favorites, gear, voice, toolbar)

    Row {
        id: buttons
        objectName: "readVoiceToolbarButtons"
        anchors.verticalCenter: parent.verticalCenter
        x: toolbar.huge ? Math.max(0, (toolbar.width - width) / 2) : 0
        spacing: 8
        // The voice button takes 460 where it can; with less room the names give up width, then Favorites
        // keeps only its symbol, and the badge, rating and speed stay whole.
        readonly property real othersWidth: favorites.width + (gear.visible ? gear.width + spacing : 0) + spacing
        readonly property real voiceFloor: selection.fixedWidth + 20 + label.spacing + chevron.width
        readonly property bool compactFavorites: toolbar.width - favoritesLabel.fullWidth - 12
                                                 - (gear.visible ? gear.width + spacing : 0) - spacing < voiceFloor + 60

        Item {
            id: favorites
            objectName: "readVoiceToolbarFavoritesButton"
            anchors.verticalCenter: parent.verticalCenter
            width: favoritesLabel.implicitWidth + 12
            height: 28
            opacity: toolbar.model.favoritesLocked ? 0.55 : 1
            Accessible.role: Accessible.Button
            Accessible.name: favoritesLabel.fullText
            Accessible.description: toolbar.model.favoritesAccessibilityHint
            Accessible.onPressAction: toolbar.model.clickFavorites()
            Text {
                id: favoritesLabel
                objectName: "readVoiceToolbarFavoritesLabel"
                anchors.centerIn: parent
                readonly property string fullText: "⚡ Favorites"
                readonly property real fullWidth: fullMetrics.advanceWidth
                text: buttons.compactFavorites ? "⚡" : fullText
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: colors.rating
                TextMetrics {
                    id: fullMetrics
                    font: favoritesLabel.font
                    text: favoritesLabel.fullText
                }
            }
            MouseArea {
                id: favoritesArea
                anchors.fill: parent
                hoverEnabled: true
                onPressed: toolbar.model.pressFavorites()
                onClicked: toolbar.model.clickFavorites()
                ToolTip.visible: containsMouse
                ToolTip.text: toolbar.model.favoritesHelp
                ToolTip.delay: 600
            }
        }

        Item {
            id: gear
            objectName: "readVoiceToolbarEngineSetupButton"
            visible: toolbar.model.showsEngineSetupButton
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            Accessible.role: Accessible.Button
            Accessible.name: "Engine Setup"
            Accessible.onPressAction: toolbar.model.clickEngineSetup()
            VoicePickerSymbol {
                anchors.centerIn: parent
                name: "gearshape"
                tint: colors.primary
                pointSize: 15
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onPressed: toolbar.model.pressEngineSetup()
                onClicked: toolbar.model.clickEngineSetup()
                ToolTip.visible: containsMouse
                ToolTip.text: "Engine setup"
                ToolTip.delay: 600
            }
        }

        Item {
            id: voice
            objectName: "readVoiceToolbarVoiceButton"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(460, Math.max(buttons.voiceFloor, toolbar.width - buttons.othersWidth))
            height: 30
            opacity: toolbar.model.voiceLocked ? 0.55 : 1
            Accessible.role: Accessible.Button
            Accessible.name: toolbar.model.voiceAccessibilityLabel
            Accessible.description: toolbar.model.voiceAccessibilityHint
            Accessible.onPressAction: toolbar.model.clickVoice()

            Rectangle {
                objectName: "readVoiceToolbarVoiceButtonBezel"
                anchors.fill: parent
                radius: 8
                color: voiceArea.pressed ? colors.faded(colors.primary, 0.14)
                                         : voiceArea.containsMouse ? colors.faded(colors.primary, 0.1)
                                                                   : colors.faded(colors.primary, 0.06)
                border.width: 1
                border.color: colors.outline
            }
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 8
                VoiceConfigurationSelectorContent {
                    id: selection
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, voice.width - 20 - label.spacing - chevron.width)
                    voiceName: toolbar.model.voiceName
                    engineName: toolbar.model.engineName
                    ratingGlyphs: toolbar.model.ratingGlyphs
                    languageBadge: toolbar.model.languageBadge
                    speedSymbol: toolbar.model.speedSymbol
                    speedText: toolbar.model.speedText
                    primaryText: colors.primary
                    secondaryText: colors.secondary
                    ratingText: colors.rating
                }
                VoicePickerSymbol {
                    id: chevron
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.up.chevron.down"
                    tint: colors.secondary
                    pointSize: 11
                }
            }
            MouseArea {
                id: voiceArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: toolbar.model.clickVoice()
                ToolTip.visible: containsMouse
                ToolTip.text: toolbar.model.voiceHelp
                ToolTip.delay: 600
            }
        }
    }
}
