import QtQuick
import QtQuick.Controls

// The model-unload status panel's content: four diagnostics lines and a close button.
Rectangle {
    id: root
    objectName: "idleRuntimeUnloadCountdownOverlayView"
    required property var unloadState
    required property var overlayPresenter
    width: 520
    implicitWidth: 520
    implicitHeight: content.implicitHeight + 18
    radius: 12
    color: Qt.rgba(palette.window.r, palette.window.g, palette.window.b, 0.94)
    border.width: 1
    border.color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.12)

    SystemPalette { id: palette }

    // Moving the panel by dragging its background.
    DragHandler {
        target: null
        onActiveChanged: if (active) root.Window.window.startSystemMove()
    }

    component LineRow: Row {
        property string icon
        property string glyph
        property alias text: label.text
        property string tooltip
        spacing: 8
        width: lines.width
        Text {
            objectName: parent.icon
            width: 16
            text: parent.glyph
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.6)
            horizontalAlignment: Text.AlignHCenter
            anchors.verticalCenter: label.verticalCenter
        }
        Text {
            id: label
            objectName: parent.objectName + "Text"
            width: parent.width - 24
            font.family: "monospace"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: palette.windowText
            HoverHandler { id: hover }
            ToolTip.visible: parent.tooltip.length > 0 && hover.hovered
            ToolTip.text: parent.tooltip
        }
    }

    Row {
        id: content
        x: 12
        y: 9
        spacing: 10
        Column {
            id: lines
            spacing: 5
            width: 520 - 24 - 10 - 4 - closeButton.width
            LineRow { objectName: "modelRow"; icon: "memorychip"; glyph: "\u25A6"; text: root.unloadState.modelLine }
            LineRow { objectName: "pressureRow"; icon: "waveform.path.ecg"; glyph: "\u223F"; text: root.unloadState.pressureLine }
            LineRow {
                objectName: "automaticRow"
                icon: "gauge.with.dots.needle.33percent"
                glyph: "\u25D4"
                text: root.unloadState.automaticLine
                tooltip: "Warning adds 1 unit per second; Critical adds 9. Automatic unload needs 90 units and a separate 30-second grace after reading stops or Pause settles."
            }
            LineRow { objectName: "idleRow"; icon: "timer"; glyph: "\u25F7"; text: root.unloadState.idleLine }
        }
        Item { width: 4; height: 1 }
        Text {
            id: closeButton
            objectName: "xmark"
            text: "\u2715"
            font.pixelSize: 11
            font.bold: true
            color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.6)
            Accessible.role: Accessible.Button
            Accessible.name: "Hide Model Unload Status"
            Accessible.onPressAction: root.overlayPresenter.closeFromContent()
            HoverHandler { id: closeHover }
            ToolTip.visible: closeHover.hovered
            ToolTip.text: "Hide Model Unload Status"
            TapHandler { onTapped: root.overlayPresenter.closeFromContent() }
        }
    }
}
