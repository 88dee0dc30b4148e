import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// "New read is ready": the waiting read, the reads added to the Playlist meanwhile, and the three
// choices. Every rendering is a new view, so the arrival runs again and the help closes.
Item {
    id: view
    property var chooser
    property var panel: null
    property bool hasCompletedArrival: false
    readonly property var colors: ReadNowThemes.colors(chooser ? chooser.theme : "")
    readonly property bool reduceMotion: chooser ? chooser.reduceMotion : false
    readonly property int addedCount: chooser ? chooser.addedCount : 0
    // Its window's whole surface: opaque and square where the desktop cannot show through it, so the
    // arrival neither fades in nor glows outside the card.
    readonly property bool opaqueWindow: !ReadNowThemes.translucentWindows

    objectName: "readNowPlaybackConflictView"
    width: 360
    implicitHeight: content.y + content.implicitHeight + 16
    height: implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: "Playback choice"

    function faded(c, x) { return Qt.rgba(c.r, c.g, c.b, c.a * x) }
    // The height the content takes once laid out: its window is made that high before its first frame,
    // when the columns have not placed their children yet. Innermost first.
    function layOut(item) {
        for (let i = 0; i < item.children.length; ++i)
            layOut(item.children[i])
        if (typeof item.forceLayout === "function")
            item.forceLayout()
    }
    function laidOutHeight() {
        layOut(content)
        return implicitHeight
    }

    opacity: hasCompletedArrival || opaqueWindow ? 1 : 0.94
    scale: hasCompletedArrival || reduceMotion ? 1 : 0.985
    Behavior on opacity { NumberAnimation { duration: view.reduceMotion ? 160 : 260; easing.type: Easing.OutCubic } }
    Behavior on scale { NumberAnimation { duration: 260; easing.type: Easing.OutCubic } }
    Component.onCompleted: Qt.callLater(function () { view.hasCompletedArrival = true })

    MouseArea {
        anchors.fill: parent
        onPressed: if (view.panel) view.panel.beginSystemMove()
    }
    // The arrival glow under the border.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: -5
        anchors.bottomMargin: -7
        anchors.leftMargin: -6
        anchors.rightMargin: -6
        radius: 22
        color: "transparent"
        border.width: 6
        border.color: view.faded(view.colors.accent, 0.24)
        opacity: view.hasCompletedArrival || view.opaqueWindow ? 0 : 1
        visible: opacity > 0
    }
    // Under the translucent border: the border's pixels are the window's own.
    Rectangle {
        anchors.fill: parent
        visible: view.opaqueWindow
        color: background.color
    }
    Rectangle {
        id: background
        objectName: "readNowPlaybackConflictBackground"
        anchors.fill: parent
        radius: view.opaqueWindow ? 0 : 16
        color: view.chooser && view.chooser.usesMaterial ? view.faded(view.colors.systemWindow, view.opaqueWindow ? 1 : 0.92)
                                                         : view.colors.barBackground
        border.width: 1
        border.color: !view.hasCompletedArrival ? view.faded(view.colors.accent, 0.9)
            : view.chooser && view.chooser.isPlatformNative ? view.faded(view.colors.systemSeparator, 0.7)
            : view.faded(view.colors.accent, 0.7)
    }

    Column {
        id: content
        x: 16
        y: 16
        width: view.width - 32
        spacing: 10

        ReadNowMessageDragHandle {
            width: parent.width
            foreground: view.colors.secondaryText
            panel: view.panel
        }
        Text {
            objectName: "readNowPlaybackConflictTitle"
            text: "New read is ready"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: view.colors.primaryText
        }
        Row {
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Choose what to do with this read."
                font.pixelSize: 11
                color: view.colors.secondaryText
            }
            Item {
                id: helpButton
                objectName: "readNowPlaybackConflictHelpButton"
                width: 24
                height: 24
                Accessible.role: Accessible.Button
                Accessible.name: "Playback choice help"
                function accessiblePressAction() { helpMouse.toggle() }
                ReadNowSymbol {
                    anchors.centerIn: parent
                    name: "questionmark.circle"
                    tint: view.colors.secondaryText
                    pointSize: 13
                }
                MouseArea {
                    id: helpMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    ToolTip.visible: containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: "Explain playback choices"
                    function toggle() {
                        if (!view.chooser)
                            return
                        const r = helpButton.mapToItem(null, 0, 0, helpButton.width, helpButton.height)
                        view.chooser.setHelpAnchor(Qt.rect(r.x, r.y, r.width, r.height))
                        view.chooser.toggleHelp()
                    }
                    onClicked: toggle()
                }
            }
        }
        Column {
            objectName: "readNowPlaybackConflictAdded"
            visible: view.addedCount > 0
            width: parent.width
            spacing: 6
            Text {
                objectName: "readNowPlaybackConflictAddedCaption"
                text: "Added to Playlist (%1)".arg(view.addedCount)
                font.pixelSize: 10
                font.weight: Font.Medium
                color: view.colors.secondaryText
            }
            ListView {
                id: addedList
                objectName: "readNowPlaybackConflictAddedList"
                width: parent.width
                height: 38 * Math.min(view.addedCount, 3)
                clip: true
                spacing: 2
                interactive: view.addedCount > 3
                boundsBehavior: Flickable.StopAtBounds
                model: view.chooser ? view.chooser.addedReads : []
                ScrollBar.vertical: ScrollBar {
                    policy: view.addedCount > 3 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                delegate: Item {
                    objectName: "readNowPlaybackConflictAddedRow"
                    width: ListView.view.width
                    height: 36
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Added to Playlist: " + modelData.text
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        spacing: 8
                        ReadNowSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "checkmark"
                            tint: view.colors.accent
                            pointSize: 11
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 27
                            text: modelData.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 11
                            color: view.colors.secondaryText
                        }
                    }
                }
                // The newest read stays in sight.
                onCountChanged: positionViewAtEnd()
                Component.onCompleted: positionViewAtEnd()
            }
        }
        Rectangle {
            objectName: "readNowPlaybackConflictWaitingCard"
            width: parent.width
            height: cardColumn.implicitHeight + 18
            radius: 9
            color: view.colors.protectedSurface
            border.width: 1
            border.color: view.colors.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: "Waiting for your choice: " + preview.text
            Column {
                id: cardColumn
                x: 9
                y: 9
                width: parent.width - 18
                spacing: 3
                Text {
                    text: "Waiting for your choice"
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: view.colors.accent
                }
                Text {
                    id: preview
                    objectName: "readNowPlaybackConflictPreview"
                    width: parent.width
                    text: view.chooser ? view.chooser.previewText : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: view.colors.primaryText
                }
            }
        }
        Row {
            width: parent.width
            spacing: 8
            ReadNowPlaybackConflictButton {
                objectName: "readNowPlaybackConflictAddButton"
                width: (parent.width - 8) / 2
                text: "Add to Playlist"
                fill: view.colors.protectedSurface
                foreground: view.colors.primaryText
                border: view.faded(view.chooser && view.chooser.isPlatformNative ? view.colors.systemSeparator : view.colors.accent, 0.65)
                onClicked: if (view.chooser) view.chooser.addToPlaylist()
            }
            ReadNowPlaybackConflictButton {
                objectName: "readNowPlaybackConflictPlayNowButton"
                width: (parent.width - 8) / 2
                text: "Play Now"
                fill: view.colors.accent
                foreground: view.colors.primaryText
                border: view.colors.accent
                onClicked: if (view.chooser) view.chooser.playNow()
            }
        }
        ReadNowPlaybackConflictButton {
            objectName: "readNowPlaybackConflictCancelButton"
            width: parent.width
            filled: false
            text: "Cancel"
            foreground: view.colors.secondaryText
            onClicked: if (view.chooser) view.chooser.cancel()
        }
    }
}
