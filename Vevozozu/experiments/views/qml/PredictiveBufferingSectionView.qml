import QtQuick
import Vevozozu.PlayerViews

// The predictive-buffering card's content: the explanation, which read is shown, its developer rows or the
// empty state with the learned profile, and the reset of what has been learned.
Column {
    id: section
    required property var colors
    required property QtObject model
    width: parent ? parent.width : 0
    spacing: 14

    component DiagnosticsRow: Row {
        id: row
        required property var modelData
        width: section.width
        spacing: 10
        Text {
            width: 126
            text: row.modelData.label + ":"
            wrapMode: Text.Wrap
            color: colors.systemPrimary
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Column {
            width: row.width - 136
            spacing: row.modelData.hasSecondaryValue ? 4 : 0
            Row {
                width: parent.width
                spacing: 4
                ReadNowSymbol {
                    visible: row.modelData.isWarning
                    name: "exclamationmark.triangle.fill"
                    tint: colors.systemOrange
                    pointSize: 12
                    Accessible.name: "Warning"
                }
                Text {
                    width: parent.width - (row.modelData.isWarning ? 16 : 0)
                    text: row.modelData.primaryValue
                    wrapMode: Text.Wrap
                    color: row.modelData.isWarning ? colors.systemOrange : colors.systemSecondary
                    font.pixelSize: 13
                }
            }
            Text {
                visible: row.modelData.hasSecondaryValue
                width: parent.width
                text: "Previous playback: " + row.modelData.secondaryValue
                wrapMode: Text.Wrap
                color: colors.systemSecondary
                font.pixelSize: 13
            }
        }
    }

    Text {
        width: parent.width
        text: section.model.explanation
        wrapMode: Text.Wrap
        color: colors.systemSecondary
        font.pixelSize: 13
    }
    Row {
        width: parent.width
        spacing: 6
        ReadNowSymbol {
            id: statusSymbol
            anchors.verticalCenter: parent.verticalCenter
            name: section.model.statusSymbol
            tint: colors.systemSecondary
            pointSize: 13
        }
        Text {
            objectName: "predictiveBufferingStatus"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - statusSymbol.width - parent.spacing
            wrapMode: Text.Wrap
            text: section.model.statusText
            color: colors.systemSecondary
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    Column {
        objectName: "predictiveBufferingEmptyState"
        visible: !section.model.showsRows
        width: parent.width
        topPadding: 20
        bottomPadding: 20
        spacing: 6
        ReadNowSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "waveform.path.ecg"
            tint: colors.systemSecondary
            pointSize: 30
        }
        Text {
            objectName: "predictiveBufferingEmptyTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: section.model.emptyTitle
            color: colors.systemPrimary
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Start a read to see why playback started when it did, how far ahead audio is buffered, and what has been learned."
            wrapMode: Text.Wrap
            color: colors.systemSecondary
            font.pixelSize: 13
        }
    }
    Column {
        objectName: "predictiveBufferingRows"
        width: parent.width
        spacing: 10
        Repeater {
            model: section.model.rows
            DiagnosticsRow {}
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: colors.systemSeparator
    }
    Column {
        width: parent.width
        spacing: 8
        Flow {
            width: parent.width
            spacing: 10
            ExperimentsButton {
                objectName: "predictiveBufferingReset"
                colors: section.colors
                title: "Reset Predictive Buffering\u2026"
                destructive: true
                enabled: section.model.canReset
                helpText: "Choose whether to reset what has been learned for the current engine or every engine. Unavailable while a read is active."
                onClicked: section.model.requestReset()
            }
            Text {
                objectName: "predictiveBufferingResetUnavailable"
                visible: !section.model.canReset
                height: 26
                verticalAlignment: Text.AlignVCenter
                text: "Stop playback to reset."
                color: colors.systemSecondary
                font.pixelSize: 12
            }
        }
        Text {
            width: parent.width
            text: "Erases what the app has learned about engine speed on this computer and the read history shown above. The next read starts cautiously, like a new install, and speeds up as it learns."
            wrapMode: Text.Wrap
            color: colors.systemSecondary
            font.pixelSize: 12
        }
    }
}
