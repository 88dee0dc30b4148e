import QtQuick

// The three choices before a book shown in another application is read page by page; each is stored as
// soon as it changes.
Column {
    id: panel
    objectName: "menuBarBookSetupPanel"
    required property var model
    readonly property var colors: model.colors
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }
    width: 320
    padding: 12
    spacing: 12
    readonly property real innerWidth: width - 24

    Component.onCompleted: model.loadBookChoices()

    Row {
        spacing: 6
        MenuBarSymbol { anchors.verticalCenter: parent.verticalCenter; name: "book.closed.fill"; tint: panel.colors.primaryText; pointSize: 14 }
        Text { text: "Book / Document Reading Setup"; font.pixelSize: 14; font.weight: Font.DemiBold; color: panel.colors.primaryText }
    }
    Text {
        width: panel.innerWidth
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: panel.colors.secondaryText
        text: "Use a stable paged view where text stays in the same place. Keep headers, footers, page numbers, and other repeated content outside the selected area if you do not want them spoken."
    }
    MenuBarOptionSection {
        width: panel.innerWidth
        colors: panel.colors
        objectName: "menuBarBookLayout"
        title: "Layout"
        options: [["One Page", "One Page", "book.pages.fill"], ["Two Pages", "Two Pages", "book.fill"]]
        selectedValue: panel.model.pageLayout
        onChosen: (v) => panel.model.pageLayout = v
    }
    MenuBarOptionSection {
        width: panel.innerWidth
        colors: panel.colors
        objectName: "menuBarBookReadingOrder"
        title: "Reading Order"
        options: [["standard", "Standard", ""], ["experimentalAutomaticLayout", "Experimental", ""]]
        selectedValue: panel.model.textOrderMode
        onChosen: (v) => panel.model.textOrderMode = v
    }
    Text {
        objectName: "menuBarBookReadingOrderNote"
        width: panel.innerWidth
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: panel.colors.secondaryText
        text: panel.model.readingOrderNote
    }
    MenuBarOptionSection {
        width: panel.innerWidth
        colors: panel.colors
        objectName: "menuBarBookNextPage"
        title: "Next Page"
        options: [["pageDown", "Page Down", ""], ["downArrow", "Down Arrow", ""]]
        selectedValue: panel.model.pageTurnKey
        onChosen: (v) => panel.model.pageTurnKey = v
    }
    Item {
        width: panel.innerWidth
        height: start.implicitHeight
        MenuBarThemedButton {
            objectName: "menuBarBookCancel"
            colors: panel.colors
            title: "Cancel"
            emphasized: true
            radius: 8
            onClicked: panel.model.cancelBookSetup()
        }
        MenuBarThemedButton {
            id: start
            objectName: "menuBarBookStart"
            anchors.right: parent.right
            colors: panel.colors
            title: "Select Reading Area"
            symbol: "viewfinder"
            emphasized: true
            radius: 8
            onClicked: panel.model.startBookReading()
        }
    }
}
