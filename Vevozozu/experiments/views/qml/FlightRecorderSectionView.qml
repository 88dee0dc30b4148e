import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The flight-recorder card's content: the recording switch, the storage and recording lines, the anomaly
// warning, the recorded launches (each opened and closed here, never stored) with their records to check
// for a diagnostic package, and the clear button.
Column {
    id: section
    required property var colors
    required property QtObject model
    // The launches opened by the user, by id; the list is rebuilt on every change, this is not.
    property var expanded: ({})
    width: parent ? parent.width : 0
    spacing: 12

    function toggle(id) {
        var next = Object.assign({}, expanded)
        next[id] = !next[id]
        expanded = next
    }

    component CheckRow: CheckBox {
        id: check
        property color textColor
        property real textSize: 13
        property alias detail: detailText.text
        width: parent ? parent.width : implicitWidth
        padding: 0
        contentItem: Column {
            leftPadding: check.indicator.width + 6
            spacing: 2
            Text {
                width: check.width - check.indicator.width - 6
                text: check.text
                wrapMode: Text.Wrap
                color: check.textColor
                font.pixelSize: check.textSize
            }
            Text {
                id: detailText
                visible: text !== ""
                width: check.width - check.indicator.width - 6
                wrapMode: Text.Wrap
                color: colors.systemSecondary
                font.pixelSize: 13
            }
        }
    }

    Switch {
        id: recordingSwitch
        objectName: "flightRecorderSwitch"
        width: parent.width
        text: "Record detailed playback diagnostics"
        checked: section.model.recordingEnabled
        padding: 0
        onToggled: section.model.setRecordingEnabled(checked)
        contentItem: Text {
            leftPadding: recordingSwitch.indicator.width + 8
            text: recordingSwitch.text
            wrapMode: Text.Wrap
            color: colors.systemPrimary
            font.pixelSize: 13
            verticalAlignment: Text.AlignVCenter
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
            id: storageSymbol
            anchors.verticalCenter: parent.verticalCenter
            name: section.model.storageHealthy ? "checkmark.circle" : "exclamationmark.triangle"
            tint: storage.color
            pointSize: 13
        }
        Text {
            id: storage
            objectName: "flightRecorderStorageLine"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - storageSymbol.width - parent.spacing
            wrapMode: Text.Wrap
            text: section.model.storageLine
            color: section.model.storageHealthy ? colors.systemSecondary : colors.systemOrange
            font.pixelSize: 13
        }
    }
    Row {
        spacing: 6
        ReadNowSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: section.model.recordingEnabled ? "record.circle.fill" : "record.circle"
            tint: colors.systemSecondary
            pointSize: 13
        }
        Text {
            objectName: "flightRecorderRecordingState"
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.recordingStateText
            color: colors.systemSecondary
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    Rectangle {
        objectName: "flightRecorderAnomalyWarning"
        visible: section.model.showsAnomalyWarning
        width: parent.width
        height: visible ? warning.implicitHeight + 24 : 0
        radius: 8
        color: colors.withOpacity(colors.systemOrange, 0.12)
        Column {
            id: warning
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            Row {
                width: parent.width
                spacing: 6
                ReadNowSymbol {
                    name: "exclamationmark.triangle.fill"
                    tint: colors.systemOrange
                    pointSize: 13
                }
                Text {
                    width: parent.width - 19
                    text: section.model.anomalyWarningTitle
                    wrapMode: Text.Wrap
                    color: colors.systemOrange
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
            Text {
                width: parent.width
                text: "The engine produced word timing that could not describe its audio. Recovered chunks kept precise highlighting; the others fell back to whole-chunk highlighting. A chunk without usable timing keeps its saved audio and is synthesized again on its next read, up to twice, to try to recover its highlighting; after that it plays its saved audio with whole-chunk highlighting. Expand the affected launch below and save its diagnostic package to capture the engine evidence for review."
                wrapMode: Text.Wrap
                color: colors.systemSecondary
                font.pixelSize: 12
            }
            ExperimentsButton {
                objectName: "flightRecorderDismissAnomaly"
                colors: section.colors
                title: "Dismiss"
                onClicked: section.model.dismissAnomalyWarning()
            }
        }
    }
    Column {
        objectName: "flightRecorderEmpty"
        visible: section.model.isEmpty
        width: parent.width
        topPadding: 12
        bottomPadding: 12
        spacing: 6
        ReadNowSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "record.circle"
            tint: colors.systemSecondary
            pointSize: 30
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "No Recorded Playback Yet"
            color: colors.systemPrimary
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: section.model.emptyDescription
            wrapMode: Text.Wrap
            color: colors.systemSecondary
            font.pixelSize: 13
        }
    }
    Text {
        objectName: "flightRecorderExportStatus"
        visible: text.length > 0
        width: section.width
        wrapMode: Text.Wrap
        text: section.model.exportStatus
        color: colors.systemSecondary
        font.pixelSize: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Repeater {
        objectName: "flightRecorderLaunches"
        model: section.model.launches
        Column {
            id: launch
            required property var modelData
            required property int index
            readonly property bool isOpen: !!section.expanded[modelData.id]
            objectName: "flightRecorderLaunch" + index
            width: section.width
            spacing: 8
            Item {
                width: parent.width
                height: label.implicitHeight + 4
                Row {
                    id: label
                    width: parent.width
                    spacing: 6
                    ReadNowSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: launch.isOpen ? "chevron.down" : "chevron.up"
                        rotation: launch.isOpen ? 0 : 90
                        tint: colors.systemSecondary
                        pointSize: 11
                    }
                    Text {
                        objectName: "flightRecorderLaunchLabel" + launch.index
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, label.width - 17 - (badge.visible ? badge.width + 6 : 0))
                        wrapMode: Text.Wrap
                        text: launch.modelData.label
                        color: colors.systemPrimary
                        font.pixelSize: 13
                    }
                    Row {
                        id: badge
                        visible: launch.modelData.anomalyBadge !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Accessible.name: launch.modelData.anomalyBadgeAccessibleName
                        ReadNowSymbol {
                            name: "exclamationmark.triangle.fill"
                            tint: colors.systemOrange
                            pointSize: 12
                        }
                        Text {
                            text: launch.modelData.anomalyBadge
                            color: colors.systemOrange
                            font.pixelSize: 13
                        }
                    }
                }
                MouseArea {
                    objectName: "flightRecorderLaunchToggle" + launch.index
                    anchors.fill: parent
                    onClicked: section.toggle(launch.modelData.id)
                }
            }
            Column {
                visible: launch.isOpen
                x: 18
                width: parent.width - 18
                spacing: 8
                Text {
                    visible: launch.modelData.traceTruncated
                    width: parent.width
                    text: "Coordinator timing traces were truncated because this active launch reached the recorder storage limit."
                    wrapMode: Text.Wrap
                    color: colors.systemOrange
                    font.pixelSize: 12
                }
                Repeater {
                    model: launch.modelData.anomalies
                    CheckRow {
                        required property var modelData
                        text: modelData.text
                        textColor: colors.systemOrange
                        textSize: 12
                        checked: modelData.checked
                        onToggled: section.model.setRecordChecked(modelData.id, checked)
                    }
                }
                Repeater {
                    model: launch.modelData.attempts
                    CheckRow {
                        required property var modelData
                        required property int index
                        objectName: "flightRecorderAttempt" + launch.index + "_" + index
                        text: modelData.title
                        detail: modelData.detail
                        textColor: colors.systemPrimary
                        checked: modelData.checked
                        onToggled: section.model.setRecordChecked(modelData.id, checked)
                    }
                }
                Flow {
                    visible: launch.modelData.showsExportRow
                    width: parent.width
                    spacing: 12
                    ExperimentsButton {
                        objectName: "flightRecorderSave" + launch.index
                        colors: section.colors
                        title: "Save Diagnostic Package\u2026"
                        enabled: launch.modelData.saveEnabled
                        helpText: "Exports only this launch's checked records. Anomaly engine detail and, when chosen, affected text are included for checked anomalies."
                        onClicked: section.model.saveDiagnosticPackage(launch.modelData.id)
                    }
                    CheckBox {
                        visible: launch.modelData.showsIncludeAffectedText
                        text: "Include affected text"
                        checked: launch.modelData.includeAffectedText
                        padding: 0
                        font.pixelSize: 13
                        onToggled: section.model.setIncludeAffectedText(launch.modelData.id, checked)
                    }
                }
            }
        }
    }
    ExperimentsButton {
        objectName: "flightRecorderClear"
        colors: section.colors
        title: "Clear Flight Recorder\u2026"
        destructive: true
        enabled: section.model.clearEnabled
        onClicked: section.model.requestClear()
    }
}
