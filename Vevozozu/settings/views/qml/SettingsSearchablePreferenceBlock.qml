import QtQuick
import Vevozozu.Settings

// A block the settings search can find: tagged with its target (the object name the page scrolls to) and
// highlighted exactly while the search asks to reveal that target.
SettingsSupplementaryBlock {
    property string target
    objectName: "settingsBlock." + target
    // The pane's navigation; a block shown outside a settings window has none.
    property var navigation: null
    highlighted: navigation !== null && navigation.requestedSearchAnchor === target
}
