import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A scrolling page above the root list: "Back", then its content in a column at most 900 wide.
ScrollView {
    id: page
    default property alias content: column.data
    required property var navigation
    contentWidth: availableWidth

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: Math.min(page.availableWidth - 56, 900)
        spacing: 10

        Button {
            objectName: "aboutBackButton"
            flat: true
            text: "‹ Back"
            Accessible.name: "Back to previous About page"
            onClicked: page.navigation.goBack()
        }
    }
}
