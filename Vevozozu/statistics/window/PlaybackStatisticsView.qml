import QtQuick
import QtQuick.Controls

// The Playback Statistics view: header with the tracking switch and the clear button, the period picker,
// and the summary of the chosen period (totals, chart, breakdowns), or why there is none. Everything but
// the chart card takes the desktop's own colours.
Rectangle {
    id: root
    required property QtObject statistics
    objectName: "playbackStatisticsView"
    implicitWidth: 720
    implicitHeight: 900
    color: statistics.compact ? palette.base : "transparent"

    SystemPalette { id: palette }
    // The compact look's measures also where the view is narrow, as in the large view's side pane.
    readonly property bool narrow: statistics.compact || width < 480
    readonly property real padding: narrow ? 16 : 24
    readonly property color secondaryText: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.6)
    function quaternary(opacity) {
        return Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.1 * opacity / 0.45)
    }

    Component.onCompleted: statistics.start()

    Column {
        id: header
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 16

        Column {
            width: parent.width
            spacing: 10

            Item {
                width: parent.width
                height: titles.implicitHeight
                Column {
                    id: titles
                    width: parent.width - (closeButton.visible ? closeButton.width + 8 : 0)
                    spacing: 4
                    Text {
                        objectName: "playbackStatisticsTitle"
                        width: parent.width
                        text: "Playback Statistics"
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 16
                        font.pixelSize: root.narrow ? 22 : 34
                        font.weight: Font.DemiBold
                        color: palette.windowText
                    }
                    Text {
                        objectName: "playbackStatisticsSubtitle"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Private listening totals stored only on this computer."
                        font.pixelSize: 14
                        color: root.secondaryText
                    }
                }
                ToolButton {
                    id: closeButton
                    objectName: "closePlaybackStatisticsButton"
                    visible: root.statistics.compact
                    anchors.right: parent.right
                    flat: true
                    contentItem: StatisticsSymbol { name: "xmark"; color: root.secondaryText; size: 13 }
                    onClicked: root.statistics.close()
                    ToolTip.visible: hovered
                    ToolTip.text: "Close Playback Statistics"
                    Accessible.name: "Close Playback Statistics"
                }
            }

            // Side by side when both fit, else the switch above the button.
            Grid {
                id: controls
                objectName: "playbackStatisticsControls"
                readonly property bool sideBySide: trackingSwitch.implicitWidth + clearButton.implicitWidth + spacing <= parent.width
                columns: sideBySide ? 2 : 1
                columnSpacing: 12
                rowSpacing: 8
                verticalItemAlignment: Grid.AlignVCenter
                Switch {
                    id: trackingSwitch
                    objectName: "trackPlaybackStatisticsSwitch"
                    text: "Track Playback Statistics"
                    font.pixelSize: 12
                    checked: root.statistics.trackingEnabled
                    onToggled: {
                        root.statistics.setTrackingEnabled(checked)
                        checked = Qt.binding(() => root.statistics.trackingEnabled)
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: "Enable or disable local playback-time tracking"
                    Accessible.description: "Existing playback statistics remain available when tracking is off"
                }
                Button {
                    id: clearButton
                    objectName: "clearPlaybackStatisticsButton"
                    enabled: root.statistics.clearEnabled
                    font.pixelSize: 12
                    text: "Clear Playback Statistics"
                    contentItem: Row {
                        spacing: 6
                        StatisticsSymbol {
                            name: "trash.slash"
                            size: 13
                            color: clearButton.enabled ? root.statistics.destructiveColor : root.secondaryText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: clearButton.text
                            font: clearButton.font
                            color: clearButton.enabled ? root.statistics.destructiveColor : root.secondaryText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    onClicked: root.statistics.requestClear()
                }
            }
        }

        // Segmented when it fits at its natural width, else a menu with its "Period" label.
        Item {
            id: picker
            width: parent.width
            height: segmented.visible ? segmented.implicitHeight : menuPicker.implicitHeight
            Row {
                id: segmented
                objectName: "periodSegmentedPicker"
                visible: implicitWidth <= picker.width
                Repeater {
                    model: root.statistics.periodTitles
                    Button {
                        required property string modelData
                        required property int index
                        objectName: "periodOption_" + index
                        text: modelData
                        font.pixelSize: 12
                        checkable: true
                        checked: root.statistics.periodIndex === index
                        highlighted: checked
                        onClicked: {
                            root.statistics.selectPeriod(index)
                            checked = Qt.binding(() => root.statistics.periodIndex === index)
                        }
                    }
                }
            }
            Row {
                id: menuPicker
                objectName: "periodMenuPicker"
                visible: !segmented.visible
                spacing: 8
                Label {
                    text: "Period"
                    anchors.verticalCenter: parent.verticalCenter
                }
                ComboBox {
                    Accessible.name: "Period"
                    model: root.statistics.periodTitles
                    currentIndex: root.statistics.periodIndex
                    onActivated: (index) => root.statistics.selectPeriod(index)
                }
            }
        }
    }

    // Exactly one of: why the statistics are unavailable, the loading view, the summary.
    Item {
        id: contentArea
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.leftMargin: root.padding
        anchors.right: parent.right
        anchors.rightMargin: root.padding
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.padding

        Column {
            objectName: "playbackStatisticsUnavailable"
            visible: root.statistics.contentState === "unavailable"
            width: parent.width
            topPadding: 28
            spacing: 8
            StatisticsSymbol {
                name: "exclamationmark.triangle"
                size: 30
                color: root.secondaryText
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                objectName: "unavailableTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Playback Statistics Unavailable"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: palette.windowText
            }
            Text {
                objectName: "unavailableDescription"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: root.statistics.loadErrorText
                font.pixelSize: 13
                color: root.secondaryText
            }
        }

        Column {
            objectName: "playbackStatisticsLoading"
            visible: root.statistics.contentState === "loading"
            topPadding: 28
            spacing: 12
            BusyIndicator { running: parent.visible }
            Text {
                text: "Loading Playback Statistics…"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: palette.windowText
            }
        }

        ScrollView {
            id: scroll
            objectName: "playbackStatisticsScroll"
            visible: root.statistics.contentState === "summary"
            anchors.fill: parent
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            Column {
                id: summaryContent
                objectName: "playbackStatisticsSummaryContent"
                width: scroll.availableWidth
                topPadding: 4
                bottomPadding: 4
                spacing: 20

                Rectangle {
                    objectName: "trackingOffNotice"
                    visible: root.statistics.showsTrackingOffNotice
                    width: Math.min(parent.width, noticeRow.implicitWidth + 24)
                    height: noticeRow.implicitHeight + 24
                    radius: 8
                    color: root.quaternary(0.5)
                    Row {
                        id: noticeRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        StatisticsSymbol { name: "pause.circle"; size: 14; color: root.secondaryText }
                        Text {
                            width: Math.min(implicitWidth, summaryContent.width - 24 - 20)
                            wrapMode: Text.Wrap
                            text: "Tracking is off. Existing totals remain available, but new playback time is not being recorded."
                            font.pixelSize: 13
                            color: root.secondaryText
                        }
                    }
                }

                Column {
                    objectName: "playbackStatisticsEmptyState"
                    visible: root.statistics.isEmpty
                    width: parent.width
                    height: Math.max(220, implicitHeight)
                    spacing: 8
                    topPadding: 40
                    StatisticsSymbol {
                        name: "clock"
                        size: 30
                        color: root.secondaryText
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Text {
                        objectName: "emptyTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: root.statistics.emptyTitle
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: palette.windowText
                    }
                    Text {
                        objectName: "emptyDescription"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.statistics.emptyDescription
                        font.pixelSize: 13
                        color: root.secondaryText
                    }
                }

                Rectangle {
                    objectName: "summaryCard"
                    visible: !root.statistics.isEmpty
                    width: parent.width
                    height: card.implicitHeight + 40
                    radius: 12
                    color: root.quaternary(0.45)
                    Column {
                        id: card
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 12
                        Text {
                            objectName: "summaryPeriodTitle"
                            text: root.statistics.summaryPeriodTitle
                            font.pixelSize: 13
                            color: root.secondaryText
                        }
                        Row {
                            spacing: 24
                            Column {
                                width: (card.width - 24 * 2 - 1) / 2
                                spacing: 6
                                Text {
                                    objectName: "totalPlaybackTime"
                                    width: parent.width
                                    text: root.statistics.totalText
                                    font.pixelSize: 34
                                    font.weight: Font.DemiBold
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 24
                                    color: palette.windowText
                                }
                                Text { text: "Playback time"; font.pixelSize: 14; color: root.secondaryText }
                            }
                            Rectangle { width: 1; height: 72; color: root.quaternary(2) }
                            Column {
                                width: (card.width - 24 * 2 - 1) / 2
                                spacing: 6
                                Text {
                                    objectName: "voicesUsedCount"
                                    text: root.statistics.voicesCountText
                                    font.pixelSize: 34
                                    font.weight: Font.DemiBold
                                    color: palette.windowText
                                }
                                Text { text: "Voices used"; font.pixelSize: 14; color: root.secondaryText }
                            }
                        }
                    }
                }

                PlaybackStatisticsChartView {
                    visible: !root.statistics.isEmpty && root.statistics.showsChart
                    width: parent.width
                    statistics: root.statistics
                }

                Repeater {
                    model: [
                        { key: "engines", title: "Engines" },
                        { key: "voices", title: "Voices" },
                        { key: "engineVoices", title: "Engine + Voice" }
                    ]
                    Rectangle {
                        id: section
                        required property var modelData
                        readonly property var entries: modelData.key === "engines" ? root.statistics.engineRows
                                                       : modelData.key === "voices" ? root.statistics.voiceRows
                                                       : root.statistics.engineVoiceRows
                        objectName: modelData.key + "Section"
                        visible: !root.statistics.isEmpty
                        width: summaryContent.width
                        height: sectionColumn.implicitHeight + 32
                        radius: 10
                        color: root.quaternary(0.25)
                        Column {
                            id: sectionColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 8
                            Text {
                                text: section.modelData.title
                                font.pixelSize: 20
                                font.weight: Font.DemiBold
                                color: palette.windowText
                            }
                            Repeater {
                                model: section.entries
                                Column {
                                    required property var modelData
                                    required property int index
                                    width: sectionColumn.width
                                    spacing: 8
                                    BreakdownRow {
                                        objectName: section.modelData.key + "Row_" + index
                                        width: parent.width
                                        name: modelData.name
                                        detail: modelData.detail
                                        duration: modelData.duration
                                        textColor: palette.windowText
                                        secondaryColor: root.secondaryText
                                    }
                                    Rectangle {
                                        objectName: section.modelData.key + "Divider_" + index
                                        visible: index < section.entries.length - 1
                                        width: parent.width
                                        height: 1
                                        color: root.quaternary(1.5)
                                    }
                                }
                            }
                        }
                    }
                }

                Text {
                    objectName: "playbackStatisticsExplanation"
                    width: parent.width
                    topPadding: 4
                    wrapMode: Text.Wrap
                    text: "Playback time counts only while the audio timeline is advancing, including queued audio that is still finishing. It does not measure generated audio, preparation, pauses, rebuffering, seek previews, skipped audio, or whether sound reached your ears. Voice previews are excluded."
                    font.pixelSize: 13
                    color: root.secondaryText
                }
            }
        }
    }

    Dialog {
        id: confirmation
        objectName: "clearPlaybackStatisticsConfirmation"
        title: "Clear playback statistics?"
        modal: true
        anchors.centerIn: parent
        width: Math.min(root.width - 40, 420)
        closePolicy: Popup.CloseOnEscape
        // Whichever way it closes, the model hears of it.
        onClosed: if (root.statistics.isShowingClearConfirmation) root.statistics.cancelClear()
        Connections {
            target: root.statistics
            function onChanged() {
                if (root.statistics.isShowingClearConfirmation && !confirmation.visible)
                    confirmation.open()
                else if (!root.statistics.isShowingClearConfirmation && confirmation.visible)
                    confirmation.close()
            }
        }
        Text {
            objectName: "clearConfirmationMessage"
            width: confirmation.width - confirmation.leftPadding - confirmation.rightPadding
            wrapMode: Text.Wrap
            text: "This removes only local playback-time totals. Playlist items, cached replay audio, custom voices, and engine caches stay untouched."
            color: palette.windowText
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmClearPlaybackStatisticsButton"
                text: "Clear Playback Statistics"
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: root.statistics.confirmClear()
            }
            Button {
                objectName: "cancelClearPlaybackStatisticsButton"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
