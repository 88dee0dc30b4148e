import QtQuick
import Vevozozu.AppShortcuts
import Vevozozu.PlayerViews

// The popover: the Read URL panel, the book set-up panel, or the main stack with the header, the mini
// strip, three columns of actions, the voice selector and the footer. Colours come from the player theme.
Item {
    id: root
    objectName: "menuBarPopover"
    required property var model
    readonly property var colors: model.colors
    // The popover is its window's whole surface: square and opaque where the desktop cannot show through.
    readonly property bool opaqueWindow: !ReadNowThemes.translucentWindows
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }

    implicitWidth: loader.item ? loader.item.width : 1
    implicitHeight: loader.item ? loader.item.implicitHeight : 1

    // Under the translucent border: the border's pixels are the window's own.
    Rectangle {
        anchors.fill: parent
        visible: root.opaqueWindow
        color: root.colors.shellBackground
    }
    Rectangle {
        objectName: "menuBarPopoverBackground"
        anchors.fill: parent
        color: root.colors.shellBackground
        radius: root.opaqueWindow ? 0 : 10
        border.width: 1
        border.color: withAlpha(root.colors.outline, 0.16)
    }

    Loader {
        id: loader
        sourceComponent: root.model.screen === "readURL" ? readURL
                       : root.model.screen === "bookSetup" ? bookSetup : mainStack
    }

    Component { id: readURL; MenuBarReadURLView { model: root.model } }
    Component { id: bookSetup; MenuBarBookReadingSetupView { model: root.model } }

    Component {
        id: mainStack
        Column {
            objectName: "menuBarMainStack"
            width: 580
            padding: 12
            spacing: 12
            readonly property real innerWidth: width - 24
            Component.onCompleted: root.model.pushNavigationItems()

            // Header
            Rectangle {
                objectName: "menuBarHeader"
                width: parent.innerWidth
                height: identity.implicitHeight + 20
                radius: 10
                color: root.colors.surface
                border.width: 1
                border.color: withAlpha(root.colors.systemMatched ? root.colors.primaryText : root.colors.outline, 0.14)
                Row {
                    id: identity
                    x: 12; y: 10
                    spacing: 10
                    MenuBarSymbol { name: "waveform"; pointSize: 22; tint: root.colors.accent }
                    Column {
                        spacing: 3
                        Text {
                            objectName: "menuBarHeaderTitle"
                            text: root.model.title
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: root.colors.primaryText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            objectName: "menuBarHeaderStatus"
                            width: identity.parent.width - 60
                            text: root.model.status
                            font.pixelSize: 12
                            color: root.colors.secondaryText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "menuBarHeaderVoiceNotice"
                            visible: text.length > 0
                            width: identity.parent.width - 60
                            text: root.model.voiceNotice
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            // The stars' colour: the theme's warning where it stays legible.
                            color: root.colors.rating
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "menuBarHeaderPlaylistNotice"
                            visible: text.length > 0
                            width: identity.parent.width - 60
                            text: root.model.playlistNotice
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: root.colors.rating
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            // The player's mini strip, hosted here
            Item {
                width: parent.innerWidth
                height: strip.height
                ReadNowMiniStripView {
                    id: strip
                    anchors.horizontalCenter: parent.horizontalCenter
                    player: root.model.player
                    host: "menuBar"
                    focusedControl: root.model.focusedStripControl
                }
            }
            Rectangle { width: parent.innerWidth; height: 1; color: root.colors.separator }

            Row {
                width: parent.innerWidth
                spacing: 18
                MenuBarRowsColumn {
                    id: readColumn
                    width: 250
                    model: root.model
                    title: "ZERO ZOV ACTIONS"
                    rows: root.model.readNowRows
                }
                Rectangle { width: 1; height: Math.max(readColumn.height, sideColumns.height); color: root.colors.separator }
                Column {
                    id: sideColumns
                    width: parent.width - readColumn.width - 37
                    spacing: 14
                    MenuBarRowsColumn { width: parent.width; model: root.model; title: "PLAYER"; rows: root.model.playerRows }
                    MenuBarRowsColumn { width: parent.width; model: root.model; title: "WORKSPACE"; rows: root.model.workspaceRows }
                }
            }
            DesktopShortcutCommands {
                width: parent.innerWidth
                guidance: root.model.shortcutGuidance
                textColor: root.colors.primaryText
                secondaryColor: root.colors.secondaryText
            }
            Rectangle { width: parent.innerWidth; height: 1; color: root.colors.separator }
            MenuBarVoiceConfigurationSelector {
                visible: root.model.hasVoiceSelector
                width: parent.innerWidth
                model: root.model
            }
            Rectangle { width: parent.innerWidth; height: 1; color: root.colors.separator }
            MenuBarPopoverFooter { width: parent.innerWidth; model: root.model }
        }
    }
}
