import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// The browsed engine's voices: its heading, the Kokoro speed row, the search field with the rating and
// language menus, and the list grouped by language (or the empty state).
Column {
    id: pane
    objectName: "voicePickerVoicePane"
    required property var model
    required property VoicePickerColors colors
    property ReadNowThemeColors themedPalette: null
    spacing: 10

    Column {
        id: heading
        spacing: 3
        Text {
            text: "Voices"
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: pane.colors.primary
        }
        Text {
            objectName: "voicePickerEngineLine"
            width: pane.width
            text: pane.model.engineLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            color: pane.colors.secondary
        }
    }

    Row {
        id: speedRow
        objectName: "voicePickerSpeedRow"
        visible: pane.model.showsSpeed
        enabled: !pane.model.speedLocked
        opacity: enabled ? 1 : 0.55
        spacing: 8
        height: visible ? slider.implicitHeight : 0
        ToolTip.visible: speedHover.hovered && pane.model.speedHelp.length > 0
        ToolTip.text: pane.model.speedHelp
        ToolTip.delay: 600
        HoverHandler { id: speedHover }
        Text {
            objectName: "voicePickerSpeedLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pane.model.speedLabel
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: pane.colors.primary
        }
        Slider {
            id: slider
            objectName: "voicePickerSpeedSlider"
            // The range a screen reader reads beside the value.
            readonly property real minimumValue: from
            readonly property real maximumValue: to
            anchors.verticalCenter: parent.verticalCenter
            width: pane.width - 250
            from: pane.model.speedMinimum
            to: pane.model.speedMaximum
            stepSize: 0.05
            snapMode: Slider.SnapAlways
            value: pane.model.speed
            Accessible.name: pane.model.speedLabel
            Accessible.description: pane.model.formattedSpeed(value)
            onPressedChanged: if (!pressed) value = pane.model.applySpeed(value)
            Connections {
                target: pane.model
                function onChanged() { if (!slider.pressed) slider.value = pane.model.speed }
            }
        }
        Text {
            objectName: "voicePickerSpeedValue"
            anchors.verticalCenter: parent.verticalCenter
            text: pane.model.formattedSpeed(slider.value)
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.family: "monospace"
            color: pane.colors.secondary
            Accessible.ignored: true
        }
        Item {
            objectName: "voicePickerSpeedReset"
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            enabled: pane.model.speed !== 1.0
            opacity: enabled ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: pane.model.speedResetAccessibilityLabel
            Accessible.onPressAction: slider.value = pane.model.resetSpeed()
            VoicePickerSymbol {
                anchors.centerIn: parent
                name: "arrow.counterclockwise"
                tint: pane.colors.primary
                pointSize: 12
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: slider.value = pane.model.resetSpeed()
                ToolTip.visible: containsMouse
                ToolTip.text: pane.model.speedResetHelp
                ToolTip.delay: 600
            }
        }
    }

    Row {
        id: searchRow
        spacing: 10
        width: pane.width
        TextField {
            id: search
            objectName: "voicePickerSearchField"
            width: searchRow.width - ratingButton.width - searchRow.spacing -
                   (languageButton.visible ? languageButton.width + searchRow.spacing : 0)
            height: ratingButton.height
            leftPadding: 10
            rightPadding: 10
            topPadding: 8
            bottomPadding: 8
            font.pixelSize: 13
            color: pane.colors.primary
            text: pane.model.searchText
            onTextEdited: pane.model.searchText = text
            background: Rectangle {
                radius: 8
                color: pane.colors.fieldSurface
                border.width: 1
                border.color: pane.colors.outline
            }
            ReadNowThemedFieldPlaceholder {
                themedPalette: pane.themedPalette
                placeholder: "Search voices"
                isVisible: search.text.length === 0
            }
        }
        VoicePickerMenuButton {
            id: ratingButton
            objectName: "voicePickerRatingFilterButton"
            colors: pane.colors
            title: pane.model.ratingFilterTitle
            help: "Filter or sort voices"
            onClicked: ratingMenu.visible ? ratingMenu.close() : ratingMenu.open()
            VoicePickerPopover {
                id: ratingMenu
                objectName: "voicePickerRatingFilterMenu"
                themedPalette: pane.themedPalette
                ReadNowThemedActionList {
                    width: 190
                    themedPalette: pane.themedPalette
                    interactionStyle: "keyboardAccessible"
                    actions: pane.model.ratingFilters.map((f, i) => ({
                        title: f.title, systemImage: f.checked ? "checkmark" : "", isEnabled: true,
                        action: function() { pane.model.chooseRatingFilter(i); ratingMenu.close() }
                    }))
                }
            }
        }
        VoicePickerMenuButton {
            id: languageButton
            objectName: "voicePickerLanguageFilterButton"
            visible: pane.model.hasLanguageFilter
            colors: pane.colors
            title: pane.model.languageSummary
            help: "Filter voices by language"
            onClicked: languageMenu.visible ? languageMenu.close() : languageMenu.open()
            VoicePickerPopover {
                id: languageMenu
                objectName: "voicePickerLanguageMenu"
                themedPalette: pane.themedPalette
                x: parent ? parent.width - width : 0
                VoicePickerLanguageMenu {
                    model: pane.model
                    colors: pane.colors
                    themedPalette: pane.themedPalette
                }
            }
        }
    }

    Item {
        width: pane.width
        height: pane.height - heading.height - (speedRow.visible ? speedRow.height + pane.spacing : 0) -
                searchRow.height - 2 * pane.spacing
        ListView {
            id: list
            objectName: "voicePickerVoiceList"
            anchors.fill: parent
            visible: count > 0
            clip: true
            spacing: 6
            topMargin: 2
            bottomMargin: 2
            boundsBehavior: Flickable.StopAtBounds
            model: pane.model.rows
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // Titles are one per language; the untitled section has none to show.
            section.property: "sectionTitle"
            section.delegate: Item {
                required property string section
                width: list.width
                height: section.length > 0 ? titleText.implicitHeight + 8 : 0
                Text {
                    id: titleText
                    objectName: "voicePickerSectionTitle"
                    visible: parent.section.length > 0
                    x: 8
                    y: 6
                    text: parent.section
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: pane.colors.secondary
                }
            }
            delegate: VoicePreviewBrowserRowView {
                width: list.width
                browser: pane.model
                colors: pane.colors
                themedPalette: pane.themedPalette
            }
        }
        Column {
            objectName: "voicePickerEmptyState"
            visible: list.count === 0
            anchors.centerIn: parent
            width: parent.width - 40
            spacing: 8
            VoicePickerSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "waveform"
                tint: pane.colors.secondary
                pointSize: 28
            }
            Text {
                objectName: "voicePickerEmptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: pane.model.emptyTitle
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: pane.colors.primary
            }
            Text {
                objectName: "voicePickerEmptyDescription"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: pane.model.emptyDescription
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: pane.colors.secondary
            }
        }
    }
}
