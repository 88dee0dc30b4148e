import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// One voice: a click anywhere selects it (on the name at the press); the preview button plays or makes its
// clip; the rating control and the "…" menu (rename, reset the name, regenerate, details) work whatever
// the selection allows. While renaming, the name gives way to the editor and clicks select nothing.
Item {
    id: row
    objectName: "voicePickerRow." + rowID
    required property var browser
    required property VoicePickerColors colors
    property ReadNowThemeColors themedPalette: null

    required property string rowID
    required property string sectionTitle
    required property string spokenName
    required property string displayName
    required property string detailText
    required property bool isOverridden
    required property bool isSelected
    required property bool isSelectionEnabled
    required property string selectHelp
    required property string accessibilityLabel
    required property string accessibilityHint
    required property string previewSymbol
    required property bool isBusy
    required property bool isPreviewEnabled
    required property bool isPreviewAvailable
    required property string previewHelp
    required property string previewAccessibilityLabel
    required property int ratingIndex
    required property string ratingGlyphs
    required property string ratingAccessibilityLabel
    required property var menuActions

    property bool isEditingSpokenName: false
    property string spokenNameDraft: ""
    readonly property bool canSelect: isSelectionEnabled && !isEditingSpokenName

    height: Math.max(content.implicitHeight, 30) + 12
    Accessible.role: Accessible.Button
    Accessible.name: accessibilityLabel
    Accessible.description: accessibilityHint
    Accessible.onPressAction: if (row.canSelect) row.browser.select(row.rowID)

    function startEditing() {
        spokenNameDraft = spokenName
        isEditingSpokenName = true
    }
    function saveSpokenName() {
        const refusal = browser.updateSpokenName(rowID, spokenNameDraft.trim())
        if (refusal.length === 0)
            isEditingSpokenName = false
    }
    function cancelSpokenNameEditing() {
        spokenNameDraft = spokenName
        isEditingSpokenName = false
    }
    function runMenuAction(name) {
        moreMenu.close()
        if (name === "editName") {
            startEditing()
        } else if (name === "resetName") {
            browser.resetSpokenName(rowID)
            spokenNameDraft = ""
            isEditingSpokenName = false
        } else if (name === "regeneratePreview") {
            browser.regenerate(rowID)
        } else if (name === "previewDetails") {
            detailsPopover.details = browser.details(rowID)
            detailsPopover.copied = false
            detailsPopover.open()
        }
    }

    Rectangle {
        objectName: "voicePickerRowFill"
        anchors.fill: parent
        radius: 8
        color: row.isSelected ? row.colors.faded(row.colors.accent, 0.18) : row.colors.faded(row.colors.fieldSurface, 0.92)
        Rectangle {
            objectName: "voicePickerRowHover"
            anchors.fill: parent
            radius: 8
            color: row.colors.faded(row.colors.secondary, rowHover.hovered && !row.isSelected ? 0.1 : 0)
        }
    }
    HoverHandler { id: rowHover }
    MouseArea {
        objectName: "voicePickerRowSelect"
        anchors.fill: parent
        enabled: row.canSelect
        hoverEnabled: true
        onClicked: row.browser.select(row.rowID)
        ToolTip.visible: containsMouse && !nameRegion.containsMouse
        ToolTip.text: row.isSelectionEnabled ? row.selectHelp : row.selectHelp
        ToolTip.delay: 800
    }

    Row {
        id: content
        x: 8
        width: parent.width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Item {
            id: previewButton
            objectName: "voicePickerPreviewButton"
            width: 30
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            enabled: row.isPreviewEnabled
            Accessible.role: Accessible.Button
            Accessible.name: row.previewAccessibilityLabel
            Accessible.onPressAction: row.browser.preview(row.rowID)
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: previewArea.containsMouse && !row.isBusy && row.isPreviewAvailable
                       ? row.colors.faded(row.colors.secondary, 0.12) : "transparent"
            }
            VoicePickerSymbol {
                objectName: "voicePickerPreviewSymbol"
                anchors.centerIn: parent
                name: row.previewSymbol
                tint: previewButton.enabled ? row.colors.primary : row.colors.faded(row.colors.primary, 0.4)
                pointSize: 13
                property string symbolName: row.previewSymbol
            }
            MouseArea {
                id: previewArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: row.browser.preview(row.rowID)
                ToolTip.visible: containsMouse
                ToolTip.text: row.previewHelp
                ToolTip.delay: 600
            }
        }

        Item {
            id: nameColumn
            width: content.width - 30 - 84 - 32 - 3 * content.spacing
            height: row.isEditingSpokenName ? editor.implicitHeight : names.implicitHeight
            anchors.verticalCenter: parent.verticalCenter
            // The pointer region: a press on the name selects at once, with the pointing hand.
            MouseArea {
                id: nameRegion
                objectName: "voicePickerSelectionCursorRegion"
                anchors.fill: parent
                visible: row.canSelect
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onPressed: row.browser.select(row.rowID)
                ToolTip.visible: containsMouse
                ToolTip.text: "Select " + row.spokenName
                ToolTip.delay: 800
            }
            Row {
                id: names
                visible: !row.isEditingSpokenName
                spacing: 8
                width: parent.width
                VoicePickerSymbol {
                    objectName: "voicePickerRowCheck"
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    tint: row.isSelected ? row.colors.accent : "transparent"
                    opacity: row.isSelected ? 1 : 0
                    pointSize: 12
                }
                Column {
                    spacing: 2
                    width: parent.width - 20
                    Text {
                        objectName: "voicePickerRowName"
                        width: parent.width
                        text: row.spokenName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 13
                        font.weight: row.isSelected ? Font.DemiBold : Font.Normal
                        color: row.colors.primary
                    }
                    Text {
                        objectName: "voicePickerRowDetail"
                        visible: row.detailText.length > 0
                        width: parent.width
                        text: row.detailText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        color: row.colors.secondary
                    }
                }
            }
            VoicePickerSpokenNameEditor {
                id: editor
                objectName: "voicePickerSpokenNameEditor"
                visible: row.isEditingSpokenName
                width: parent.width
                row: row
            }
        }

        Item {
            id: ratingButton
            objectName: "voicePickerRatingButton"
            width: 84
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: row.ratingAccessibilityLabel
            Accessible.onPressAction: ratingMenu.open()
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: ratingArea.containsMouse ? row.colors.faded(row.colors.secondary, 0.12) : "transparent"
            }
            Row {
                anchors.centerIn: parent
                spacing: 3
                Text {
                    objectName: "voicePickerRatingGlyphs"
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.ratingGlyphs
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: row.colors.rating
                }
                VoicePickerSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    tint: row.colors.rating
                    pointSize: 8
                }
            }
            MouseArea {
                id: ratingArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: ratingMenu.visible ? ratingMenu.close() : ratingMenu.open()
                ToolTip.visible: containsMouse
                ToolTip.text: "Set voice rating"
                ToolTip.delay: 600
            }
            VoicePickerPopover {
                id: ratingMenu
                objectName: "voicePickerRatingMenu"
                themedPalette: row.themedPalette
                VoiceRatingMenu {
                    browser: row.browser
                    colors: row.colors
                    rowID: row.rowID
                    ratingIndex: row.ratingIndex
                    onChosen: ratingMenu.close()
                }
            }
        }

        Item {
            id: moreButton
            objectName: "voicePickerMoreButton"
            width: 32
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: "More voice actions"
            Accessible.onPressAction: moreMenu.open()
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: moreArea.containsMouse ? row.colors.faded(row.colors.secondary, 0.12) : "transparent"
            }
            VoicePickerSymbol {
                anchors.centerIn: parent
                name: "ellipsis"
                tint: row.colors.secondary
                pointSize: 13
            }
            MouseArea {
                id: moreArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: moreMenu.visible ? moreMenu.close() : moreMenu.open()
                ToolTip.visible: containsMouse
                ToolTip.text: "More voice actions"
                ToolTip.delay: 600
            }
            VoicePickerPopover {
                id: moreMenu
                objectName: "voicePickerMoreMenu"
                themedPalette: row.themedPalette
                x: parent ? parent.width - width : 0
                ReadNowThemedActionList {
                    width: 230
                    themedPalette: row.themedPalette
                    actions: row.menuActions.map(a => ({
                        title: a.title, systemImage: a.systemImage, isEnabled: a.isEnabled,
                        action: function() { row.runMenuAction(a.name) }
                    }))
                }
            }
            VoicePickerPopover {
                id: detailsPopover
                objectName: "voicePickerDetailsPopover"
                themedPalette: row.themedPalette
                x: parent ? parent.width - width : 0
                property var details: ({})
                property bool copied: false
                VoicePreviewDetailsPopover {
                    details: detailsPopover.details
                    copied: detailsPopover.copied
                    colors: row.colors
                    themedPalette: row.themedPalette
                    onDismiss: detailsPopover.close()
                    onCopy: {
                        row.browser.copyDetails(row.rowID)
                        detailsPopover.copied = true
                    }
                }
            }
        }
    }
}
