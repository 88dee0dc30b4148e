import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vevozozu.AppShortcuts
import Vevozozu.MenuBar
import Vevozozu.PlayerChromeControls
import Vevozozu.PlayerViews

// The large reading view's page when there is nothing to read: the two global shortcuts with their keys
// (or a way to set them) and what the tray icon looks like, centred when the view is taller than it and
// scrolling when it is shorter. Drawn in the desktop's colours, as the reading surface is.
Item {
    id: page
    objectName: "hugeReadingGettingStartedView"
    required property var gettingStarted
    property ReadNowThemeColors colors: ReadNowThemes.colors("macOSPlain")

    component SectionTitle: Text {
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: page.colors.systemPrimary
        Accessible.role: Accessible.Heading
    }
    component GroupBox: Rectangle {
        default property alias contentData: inner.data
        radius: 8
        color: page.colors.withOpacity(page.colors.systemPrimary, 0.04)
        border.width: 1
        border.color: page.colors.systemSeparator
        implicitHeight: inner.implicitHeight + 24
        Column {
            id: inner
            x: 12
            y: 12
            width: parent.width - 24
        }
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height
        clip: true
        // Content that fits does not bounce.
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            visible: scroll.contentHeight > scroll.height + 1
            policy: ScrollBar.AlwaysOn
        }
        Item {
            id: body
            width: scroll.width
            height: Math.max(scroll.height, column.implicitHeight + 48)
            Column {
                id: column
                width: Math.min(600, parent.width - 48)
                anchors.centerIn: parent
                spacing: 20

                Column {
                    width: parent.width
                    spacing: 8
                    ReadNowSymbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "text.book.closed"
                        tint: page.colors.systemSecondary
                        pointSize: 40
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "gettingStartedTitle"
                        width: parent.width
                        text: "Nothing to read yet"
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                        color: page.colors.systemPrimary
                        horizontalAlignment: Text.AlignHCenter
                        Accessible.role: Accessible.Heading
                    }
                    Text {
                        width: parent.width
                        text: "Start a read from any app. Everything you read lands in your Playlist."
                        font.pixelSize: 14
                        color: page.colors.systemSecondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                }

                Column {
                    width: parent.width
                    spacing: 8
                    SectionTitle { text: "Keyboard shortcuts" }
                    GroupBox {
                        width: parent.width
                        DesktopShortcutCommands {
                            width: parent.width
                            guidance: page.gettingStarted.shortcutGuidance
                            textColor: page.colors.systemPrimary
                            secondaryColor: page.colors.systemSecondary
                        }
                        Column {
                            objectName: "gettingStartedRows"
                            visible: !page.gettingStarted.shortcutGuidance.shown
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: page.gettingStarted.rows
                                Column {
                                    id: row
                                    required property var modelData
                                    required property int index
                                    objectName: "gettingStartedRow." + modelData.kind
                                    width: parent.width
                                    spacing: 12
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData.accessibilityLabel
                                    Accessible.description: modelData.description
                                    Rectangle {
                                        visible: row.index > 0
                                        width: parent.width
                                        height: 1
                                        color: page.colors.systemSeparator
                                    }
                                    Column {
                                        width: parent.width
                                        spacing: 4
                                        RowLayout {
                                            width: parent.width
                                            spacing: 12
                                            Text {
                                                text: row.modelData.title
                                                font.pixelSize: 13
                                                font.weight: Font.DemiBold
                                                color: page.colors.systemPrimary
                                                elide: Text.ElideRight
                                                Layout.fillWidth: true
                                                Layout.minimumWidth: 48
                                                Accessible.ignored: true
                                            }
                                            // Short of room the keycaps take what the title leaves and
                                            // change to their narrower forms.
                                            ShortcutKeycapRow {
                                                objectName: "gettingStartedKeycaps." + row.modelData.kind
                                                visible: row.modelData.assigned
                                                Layout.preferredWidth: implicitWidth
                                                Layout.maximumWidth: Math.max(0, parent.width - 48 - parent.spacing)
                                                editor: page.gettingStarted
                                                keycaps: row.modelData.keycaps
                                                allowsSymbolOnlyFallback: true
                                                palette.text: page.colors.systemPrimary
                                            }
                                            Text {
                                                objectName: "gettingStartedNotSet." + row.modelData.kind
                                                visible: !row.modelData.assigned
                                                text: "Not set"
                                                font.pixelSize: 13
                                                color: page.colors.systemSecondary
                                                Accessible.ignored: true
                                            }
                                            Button {
                                                objectName: "gettingStartedSetShortcut." + row.modelData.kind
                                                visible: !row.modelData.assigned
                                                text: "Set Shortcut\u2026"
                                                font.pixelSize: 11
                                                Accessible.name: row.modelData.setShortcutLabel
                                                onClicked: page.gettingStarted.openShortcutSettings()
                                            }
                                        }
                                        Text {
                                            width: parent.width
                                            text: row.modelData.description
                                            font.pixelSize: 12
                                            color: page.colors.systemSecondary
                                            wrapMode: Text.Wrap
                                            Accessible.ignored: true
                                        }
                                    }
                                }
                            }
                        }
                    }
                    AbstractButton {
                        id: change
                        objectName: "gettingStartedChangeShortcuts"
                        visible: page.gettingStarted.showsChangeShortcuts
                        anchors.right: parent.right
                        implicitWidth: changeLabel.implicitWidth
                        implicitHeight: changeLabel.implicitHeight
                        Accessible.name: "Change Shortcuts\u2026"
                        onClicked: page.gettingStarted.openShortcutSettings()
                        contentItem: Text {
                            id: changeLabel
                            text: "Change Shortcuts\u2026"
                            font.pixelSize: 11
                            font.underline: change.hovered
                            color: page.colors.systemAccent
                        }
                        background: Item {}
                    }
                }

                Column {
                    width: parent.width
                    spacing: 8
                    SectionTitle { text: "Tray" }
                    GroupBox {
                        id: trayBox
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 10
                            Item {
                                width: parent.width
                                height: fitsPreview ? preview.implicitHeight : 30
                                readonly property bool fitsPreview: width >= preview.implicitWidth
                                OnboardingMenuBarPreview {
                                    id: preview
                                    objectName: "gettingStartedMenuBarPreview"
                                    visible: parent.fitsPreview
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    icon: page.gettingStarted.statusIcon
                                    accent: page.colors.systemAccent
                                    displayTime: new Date()
                                }
                                Rectangle {
                                    objectName: "gettingStartedStatusIconTile"
                                    visible: !parent.fitsPreview
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 30
                                    height: 30
                                    radius: 6
                                    color: palette.alternateBase
                                    border.width: 1
                                    border.color: page.colors.systemSeparator
                                    Accessible.ignored: true
                                    MenuBarStatusIconView {
                                        anchors.centerIn: parent
                                        icon: page.gettingStarted.statusIcon
                                        color: "macOSDefaults"
                                        dark: page.colors.systemIsDark
                                    }
                                }
                            }
                            Text {
                                width: parent.width
                                text: page.gettingStarted.trayText
                                font.pixelSize: 13
                                color: page.colors.systemSecondary
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }
}
