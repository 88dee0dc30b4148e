import QtQuick
import Vevozozu.PlayerChromeControls
import QtQuick.Controls
import Vevozozu.PlayerViews

// The Settings window's player preview: a switch between the two compact presentations (it changes only
// this preview), the sample player, and a note on the sample text behind a translucent player.
Column {
    id: settingsPreview
    objectName: "readNowBarSettingsPreview"
    // The user's default size (hugeReading, miniStrip, iconPill); the preview follows its changes.
    property string defaultSize: "miniStrip"
    property string previewPresentation: defaultSize === "iconPill" ? "iconPill" : "miniStrip"
    readonly property ReadNowThemeColors system: ReadNowThemes.colors("macOSPlain")
    readonly property bool isTranslucent: sample.player !== null && sample.player.cardFillOpacity < 1
    spacing: 14

    onDefaultSizeChanged: previewPresentation = defaultSize === "iconPill" ? "iconPill" : "miniStrip"

    Row {
        objectName: "readNowSettingsPreviewPicker"
        spacing: 0
        Accessible.name: "Preview View"
        Accessible.description: "Changes only the Settings preview"
        Repeater {
            model: [{ value: "miniStrip", title: "Mini Strip" }, { value: "iconPill", title: "Icon Pill" }]
            Button {
                required property var modelData
                objectName: "readNowSettingsPreviewOption." + modelData.value
                text: modelData.title
                checkable: true
                checked: settingsPreview.previewPresentation === modelData.value
                focusPolicy: Qt.NoFocus
                onClicked: settingsPreview.previewPresentation = modelData.value
            }
        }
    }
    ReadNowBarStaticPreview {
        id: sample
        objectName: "readNowSettingsPreviewSample"
        width: settingsPreview.width
        presentation: settingsPreview.previewPresentation
        style: "settings"
    }
    Row {
        objectName: "readNowSettingsPreviewNote"
        width: settingsPreview.width
        spacing: 6
        // Keeps its place when hidden, so the layout does not move as the opacity crosses 1.
        opacity: settingsPreview.isTranslucent ? 1 : 0
        Accessible.ignored: !settingsPreview.isTranslucent
        ReadNowSymbol {
            name: "info.circle"
            tint: settingsPreview.system.systemAccent
            pointSize: 13
        }
        Text {
            width: parent.width - 19
            text: "Sample text is shown behind the player to preview how opacity and blur look."
            color: settingsPreview.system.withOpacity(settingsPreview.system.systemPrimary, 0.75)
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }
}
