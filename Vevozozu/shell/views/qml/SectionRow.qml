import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A row of the root list that opens a section's page.
ItemDelegate {
    id: row
    property string sectionID
    required property var notices
    required property var navigation
    readonly property var section: notices.section(sectionID)
    objectName: "aboutSectionRow." + sectionID
    Layout.fillWidth: true
    Layout.leftMargin: 20
    Layout.rightMargin: 20
    Accessible.name: section.accessibleName
    onClicked: row.navigation.showSection(sectionID)
    contentItem: RowLayout {
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1 // the chevrons line up whatever the subtitle's length
            spacing: 2
            Label { text: row.section.title; font.weight: Font.Medium }
            Label { text: row.section.subtitle; font.pointSize: 9; color: palette.placeholderText }
        }
        Label {
            text: "›"
            font.pointSize: 16
            color: palette.mid
            Accessible.ignored: true
        }
    }
}
