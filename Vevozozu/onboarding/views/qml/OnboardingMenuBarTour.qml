import QtQuick
import QtQuick.Layouts
import Vevozozu.MenuBar
import Vevozozu.PlayerViews

// A mock of what the tray icon opens: the product with its status, the read actions and the workspace
// destinations in two columns, and the engine, Settings and Quit below, as an example.
OnboardingRepresentationContainer {
    id: tour
    objectName: "onboardingMenuBarTour"
    property string icon: "waveformAndPerson"
    property string iconColor: "macOSDefaults"
    style: "exampleNotInteractive"
    accessibilityDescription: "The " + Qt.application.name
                              + " menu contains Zero Zov actions, Workspace destinations, current engine and voice, Settings, and Quit."
    readonly property bool darkSurface: appearance.protectedSurface.hslLightness < 0.5

    component MenuColumn: Column {
        id: menuColumn
        property string title
        property var items: []
        spacing: 7
        Text {
            objectName: "onboardingTourColumnTitle"
            text: menuColumn.title
            Accessible.role: Accessible.Heading
            Accessible.name: text
            font.pixelSize: 10
            font.weight: Font.Bold
            color: tour.appearance.secondaryText
        }
        Repeater {
            model: menuColumn.items
            Row {
                required property var modelData
                width: menuColumn.width
                spacing: 7
                OnboardingSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: modelData[0]
                    tint: tour.appearance.primaryText
                    pointSize: 14
                }
                Text {
                    width: parent.width - 21
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData[1]
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: tour.appearance.primaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
    component Divider: Rectangle {
        height: 1
        color: tour.appearance.withOpacity(tour.appearance.secondaryText, 0.3)
    }
    component FooterLabel: Row {
        property string symbol
        property string text
        spacing: 5
        OnboardingSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.symbol
            tint: tour.appearance.secondaryText
            pointSize: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            font.pixelSize: 11
            font.weight: Font.Medium
            color: tour.appearance.secondaryText
        }
    }

    Column {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            width: parent.width
            spacing: 10
            Item {
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                MenuBarStatusIconView {
                    objectName: "onboardingTourStatusIcon"
                    anchors.centerIn: parent
                    icon: tour.icon
                    color: tour.iconColor
                    dark: tour.darkSurface
                }
            }
            Column {
                spacing: 2
                Text {
                    text: Qt.application.name
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: tour.appearance.primaryText
                }
                Text {
                    text: "Ready to read"
                    font.pixelSize: 11
                    color: tour.appearance.secondaryText
                }
            }
            Item { Layout.fillWidth: true }
            FooterLabel {
                symbol: "playpause.fill"
                text: "Playback controls appear here during a read"
            }
        }
        Divider { width: parent.width }
        Row {
            width: parent.width
            spacing: 22
            // The popover's own actions, in its order.
            MenuColumn {
                id: actionsColumn
                objectName: "onboardingTourActions"
                width: (parent.width - 2 * parent.spacing - 1) / 2
                title: "ZERO ZOV ACTIONS"
                items: [["selection.pin.in.out", "Read Selection"], ["viewfinder", "OCR Capture"],
                        ["book.closed.fill", "Book / Document Reading"], ["link", "Read URL…"],
                        ["clipboard", "Read Clipboard"]]
            }
            Rectangle {
                width: 1
                height: actionsColumn.height
                color: tour.appearance.withOpacity(tour.appearance.secondaryText, 0.3)
            }
            MenuColumn {
                width: (parent.width - 2 * parent.spacing - 1) / 2
                title: "WORKSPACE"
                items: [["rectangle.inset.filled", "Open Workspace"], ["list.bullet", "Playlist"],
                        ["chart.bar", "Playback Statistics"], ["testtube.2", "Experiments"]]
            }
        }
        Divider { width: parent.width }
        RowLayout {
            width: parent.width
            FooterLabel { symbol: "cpu"; text: "Current Engine + Voice" }
            Item { Layout.fillWidth: true }
            FooterLabel { symbol: "gearshape"; text: "Settings" }
            FooterLabel { symbol: "power"; text: "Quit" }
        }
    }
}
