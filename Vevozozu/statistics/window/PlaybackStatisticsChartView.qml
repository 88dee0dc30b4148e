import QtQuick

// The chart card: "Playback by …" with the period's title, and one bar per slot of the chart model, on
// a value axis of durations. Colours come from the player theme through the model.
Rectangle {
    id: card
    required property QtObject statistics
    objectName: "playbackStatisticsChart"
    color: statistics.chartSurface
    radius: 10
    border.width: 1
    border.color: statistics.chartOutline
    implicitHeight: content.implicitHeight + 32

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        // The period's title beside the chart's where both fit, else under it.
        Item {
            id: titles
            readonly property bool sideBySide: chartTitle.implicitWidth + 12 + periodTitle.implicitWidth <= width
            width: parent.width
            height: sideBySide ? chartTitle.implicitHeight : chartTitle.implicitHeight + 2 + periodTitle.implicitHeight
            Text {
                id: chartTitle
                objectName: "chartTitle"
                text: card.statistics.chartTitle
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: card.statistics.chartPrimaryText
            }
            Text {
                id: periodTitle
                objectName: "chartPeriodTitle"
                x: titles.sideBySide ? parent.width - width : 0
                y: titles.sideBySide ? chartTitle.baselineOffset - baselineOffset : chartTitle.implicitHeight + 2
                text: card.statistics.summaryPeriodTitle
                font.pixelSize: 13
                color: card.statistics.chartSecondaryText
            }
        }

        Item {
            id: chart
            objectName: "chartArea"
            width: parent.width
            height: card.statistics.chartHeight
            onWidthChanged: card.statistics.reportChartWidth(width)
            Component.onCompleted: card.statistics.reportChartWidth(width)

            readonly property real axisWidth: 64
            readonly property real labelHeight: 22
            readonly property real plotWidth: Math.max(1, width - axisWidth)
            readonly property real plotHeight: Math.max(1, height - labelHeight)
            readonly property int slotCount: Math.max(1, card.statistics.chartBars.length)
            readonly property real slotWidth: plotWidth / slotCount

            Rectangle {
                id: plot
                objectName: "chartPlotArea"
                x: chart.axisWidth
                width: chart.plotWidth
                height: chart.plotHeight
                color: Qt.rgba(card.statistics.chartSurface.r, card.statistics.chartSurface.g,
                               card.statistics.chartSurface.b, 0.45)
            }

            // Value axis: a grid line, a tick and a duration label at each mark.
            Repeater {
                model: card.statistics.valueTicks
                Item {
                    required property var modelData
                    required property int index
                    y: chart.plotHeight * (1 - modelData.fraction)
                    width: chart.width
                    Rectangle {
                        x: chart.axisWidth
                        width: chart.plotWidth
                        height: 1
                        color: card.statistics.chartGrid
                    }
                    Rectangle {
                        x: chart.axisWidth - 4
                        width: 4
                        height: 1
                        color: card.statistics.chartSecondaryText
                    }
                    Text {
                        objectName: "chartValueLabel_" + index
                        x: chart.axisWidth - 8 - width
                        y: -height / 2
                        text: modelData.label
                        font.pixelSize: 11
                        color: card.statistics.chartSecondaryText
                    }
                }
            }

            Repeater {
                model: card.statistics.chartBars
                Item {
                    required property var modelData
                    x: chart.axisWidth + index * chart.slotWidth
                    width: chart.slotWidth
                    height: chart.height
                    required property int index
                    Rectangle {
                        objectName: "chartBar_" + modelData.id
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: chart.plotHeight - height
                        width: Math.max(2, Math.min(48, chart.slotWidth * 0.62))
                        height: Math.max(0, chart.plotHeight * modelData.fraction)
                        radius: Math.min(3, width / 2)
                        color: card.statistics.chartSeries
                        Accessible.role: Accessible.Graphic
                        Accessible.name: modelData.accessibilityLabel
                        Accessible.description: modelData.accessibilityValue
                    }
                    Text {
                        objectName: "chartAxisLabel_" + modelData.id
                        visible: modelData.axisLabel.length > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: chart.plotHeight + 4
                        text: modelData.axisLabel
                        wrapMode: Text.NoWrap
                        font.pixelSize: 11
                        color: card.statistics.chartSecondaryText
                    }
                }
            }
        }
    }
}
