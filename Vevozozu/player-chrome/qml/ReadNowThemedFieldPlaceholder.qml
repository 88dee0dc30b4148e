import QtQuick
import Vevozozu.PlayerViews

// A placeholder over a plain text field that has none: declared as the field's child, it names the field
// for accessibility and shows the text in the secondary colour while `isVisible`, letting every click
// through to the field.
Text {
    id: placeholderText
    objectName: "readNowThemedFieldPlaceholder"
    property ReadNowThemeColors themedPalette: null
    property string placeholder
    property bool isVisible: true
    readonly property ReadNowThemeColors fallback: ReadNowThemes.colors("macOSPlain")

    anchors.left: parent ? parent.left : undefined
    anchors.leftMargin: parent && parent.leftPadding !== undefined ? parent.leftPadding : 0
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    visible: isVisible
    text: placeholder
    textFormat: Text.PlainText
    font: parent && parent.font !== undefined ? parent.font : Qt.application.font
    color: themedPalette ? themedPalette.secondaryText : fallback.systemSecondary
    Accessible.ignored: true
    Component.onCompleted: if (parent && parent.Accessible) parent.Accessible.name = Qt.binding(() => placeholderText.placeholder)
}
