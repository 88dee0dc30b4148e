import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome

// The language menu: what it does, the two quick choices, then one row per language with a checkmark on
// each selected one. Choosing stays in the menu; the list follows at once.
Column {
    id: menu
    objectName: "voicePickerLanguageMenuContent"
    required property var model
    required property VoicePickerColors colors
    property ReadNowThemeColors themedPalette: null
    width: 260

    Column {
        padding: 12
        spacing: 8
        Text {
            text: "Languages"
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: menu.colors.primary
        }
        Text {
            width: 228
            text: "Choose which languages appear in the voice list. English (all) is selected by default, and your choice is remembered for this engine."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: menu.colors.secondary
        }
    }
    Rectangle { width: menu.width; height: 1; color: menu.colors.faded(menu.colors.secondary, 0.3) }
    ReadNowThemedActionList {
        objectName: "voicePickerLanguageQuickChoices"
        width: menu.width
        themedPalette: menu.themedPalette
        actions: menu.model.languageQuickChoices.map(c => ({
            title: c.title, systemImage: c.checked ? "checkmark" : "", isEnabled: true,
            action: function() { if (c.code === "englishOnly") menu.model.selectEnglishOnly(); else menu.model.selectAllLanguages() }
        }))
    }
    Rectangle { width: menu.width; height: 1; color: menu.colors.faded(menu.colors.secondary, 0.3) }
    ReadNowThemedActionList {
        objectName: "voicePickerLanguageRows"
        width: menu.width
        themedPalette: menu.themedPalette
        actions: menu.model.languageOptions.map(o => ({
            title: o.title, systemImage: o.checked ? "checkmark" : "", isEnabled: true,
            action: function() { menu.model.toggleLanguage(o.code) }
        }))
    }
}
