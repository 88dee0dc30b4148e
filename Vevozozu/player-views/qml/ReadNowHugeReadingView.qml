import QtQuick
import Vevozozu.PlayerChromeControls
import Vevozozu.PlayerViews

// The Diva Vazovud View: the large reading surface in the desktop's own light or dark look whatever the
// player theme, the reading content the host supplies (or the empty-content placeholder), and the stop
// confirmation over a dimmed surface while one is pending.
Item {
    id: view
    objectName: "readNowHugeReadingView"
    required property ReadNowPlayerViewModel player
    // The reading workspace's text view; none shows the getting-started page, or without one the
    // placeholder.
    property Component readingContent: null
    // { source, properties } of the page shown when there is nothing to read, or null. It is given the
    // view's colours as `colors`.
    property var gettingStarted: null
    // { source, properties } of the reader of the shown read, or null. It is given the view's colours as
    // `colors`; it shows while there is a read to show, the getting-started page otherwise.
    property var reader: null
    readonly property bool showsReader: view.readingContent === null && !!view.reader && player.hasReadingRequest
    // The pane shown beside the reading text (Playlist, statistics, experiments); none for the text alone.
    property Component sidePane: null
    // The divider's model (HugeReadingSidePaneSplitController): the pane's width, kept and limited.
    property var sidePaneSplit: null
    onSidePaneSplitChanged: if (sidePaneSplit) sidePaneSplit.layout(main.width - 16)
    readonly property real sidePaneWidth: sidePaneSplit ? sidePaneSplit.sidePaneWidth : 720
    // The reader and the pane share the content width with the divider's 1 point between them, 8 points
    // of space either side of it.
    readonly property real splitWidth: main.width - 16
    // A split too narrow for the pane beside the reader's minimum shows the reader alone.
    readonly property bool showsSidePane: sidePane !== null && (!sidePaneSplit || sidePaneSplit.sidePaneFits)
    readonly property real readingWidth: showsSidePane ? Math.max(splitWidth - sidePaneWidth - 1, 0) : main.width
    readonly property ReadNowThemeColors colors: player.colors
    // In a window that cannot be translucent the surface fills it, square: the margin and the corners
    // would show black.
    readonly property real cornerRadius: player.opaqueWindow ? 0 : 14

    Item {
        id: surface
        objectName: "readNowHugeReadingSurface"
        anchors.fill: parent
        anchors.margins: view.player.opaqueWindow ? 0 : 8

        Rectangle {
            anchors.fill: parent
            radius: view.cornerRadius
            color: colors.systemWindow
        }
        Item {
            id: main
            anchors.fill: parent
            anchors.margins: 24
            // From the width itself: the split's binding may not have followed it yet.
            onWidthChanged: if (view.sidePaneSplit) view.sidePaneSplit.layout(width - 16)
            Component.onCompleted: if (view.sidePaneSplit) view.sidePaneSplit.layout(width - 16)
            enabled: !view.player.isShowingStopConfirmation
            Loader {
                objectName: "readNowHugeReadingContent"
                width: view.readingWidth
                height: parent.height
                active: view.readingContent !== null
                sourceComponent: view.readingContent
            }
            Loader {
                id: readerPage
                objectName: "readNowHugeReadingReader"
                width: view.readingWidth
                height: parent.height
                active: view.showsReader
                onActiveChanged: load()
                Component.onCompleted: load()
                function load() {
                    if (!active)
                        return
                    var properties = Object.assign({}, view.reader.properties)
                    properties.colors = view.colors
                    setSource(view.reader.source, properties)
                }
            }
            Loader {
                id: gettingStartedPage
                objectName: "readNowHugeReadingGettingStarted"
                width: view.readingWidth
                height: parent.height
                active: view.readingContent === null && !view.showsReader && !!view.gettingStarted
                onActiveChanged: load()
                Component.onCompleted: load()
                function load() {
                    if (!active)
                        return
                    var properties = Object.assign({}, view.gettingStarted.properties)
                    properties.colors = view.colors
                    setSource(view.gettingStarted.source, properties)
                }
            }
            Column {
                objectName: "readNowHugeReadingPlaceholder"
                x: (view.readingWidth - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                visible: view.readingContent === null && !view.showsReader && !view.gettingStarted
                spacing: 10
                ReadNowSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "text.book.closed"
                    tint: colors.systemSecondary
                    pointSize: 40
                }
                Text {
                    objectName: "readNowHugeReadingPlaceholderTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Nothing Is Ready To Read"
                    color: colors.systemPrimary
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
            }
            Rectangle {
                objectName: "readNowHugeReadingSidePaneDivider"
                visible: view.showsSidePane
                x: view.readingWidth + 8
                width: 1
                height: parent.height
                color: colors.systemSeparator
                // The grip is wider than the line, as the pointer needs.
                MouseArea {
                    id: dividerGrip
                    objectName: "readNowHugeReadingSidePaneGrip"
                    x: -4
                    width: 9
                    height: parent.height
                    enabled: !!view.sidePaneSplit
                    cursorShape: Qt.SplitHCursor
                    preventStealing: true
                    Accessible.role: Accessible.Splitter
                    Accessible.name: "Side pane divider"
                    property real grabOffset: 0
                    onPressed: mouse => {
                        grabOffset = mouse.x
                        view.sidePaneSplit.beginDrag()
                    }
                    onPositionChanged: mouse => {
                        if (pressed)
                            view.sidePaneSplit.dragTo(mapToItem(main, mouse.x - grabOffset, 0).x + 4 - 8)
                    }
                    onReleased: view.sidePaneSplit.endDrag()
                    onCanceled: view.sidePaneSplit.endDrag()
                }
            }
            Loader {
                objectName: "readNowHugeReadingSidePane"
                x: main.width - width
                width: view.sidePaneWidth
                height: parent.height
                clip: true
                visible: view.showsSidePane
                active: view.sidePane !== null
                sourceComponent: view.sidePane
                // An opened pane takes the kept width afresh; switching panes keeps the divider.
                onActiveChanged: if (active && view.sidePaneSplit) view.sidePaneSplit.reset()
            }
        }
        Rectangle {
            objectName: "readNowHugeReadingDimming"
            anchors.fill: parent
            radius: view.cornerRadius
            visible: view.player.isShowingStopConfirmation
            color: Qt.rgba(0, 0, 0, 0.28)
            MouseArea {
                anchors.fill: parent
                onClicked: view.player.cancelStop()
            }
        }
        Rectangle {
            // The confirmation's shadow: black at 0.24, 8 points down.
            visible: confirmation.visible
            x: confirmation.x
            y: confirmation.y + 8
            width: confirmation.width
            height: confirmation.height
            radius: 16
            color: Qt.rgba(0, 0, 0, 0.24)
        }
        ReadNowOverlayStopConfirmationView {
            id: confirmation
            anchors.centerIn: parent
            visible: view.player.isShowingStopConfirmation
            focus: visible
            title: view.player.stopConfirmationTitle
            message: view.player.stopConfirmationMessage
            colors: view.colors
            usesSystemMaterials: true
            usesNeutralSystemColors: true
            onStop: view.player.confirmStop()
            onCancel: view.player.cancelStop()
        }
        Rectangle {
            anchors.fill: parent
            radius: view.cornerRadius
            color: "transparent"
            border.width: 1
            border.color: colors.withOpacity(colors.systemSeparator, 0.7)
        }
    }
}
