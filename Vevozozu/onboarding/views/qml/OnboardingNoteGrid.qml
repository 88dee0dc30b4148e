import QtQuick
import Vevozozu.PlayerViews

// Notes two to a row, one to a row where the page is too narrow for two to wrap readably.
Grid {
    id: notes
    property var model: []
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    columns: width < 520 ? 1 : 2
    columnSpacing: 22
    rowSpacing: 14
    Repeater {
        model: notes.model
        OnboardingPermissionNote {
            required property var modelData
            width: notes.columns === 1 ? notes.width : (notes.width - notes.columnSpacing) / 2
            appearance: notes.appearance
            symbolName: modelData.symbol
            title: modelData.title
            detail: modelData.detail
        }
    }
}
