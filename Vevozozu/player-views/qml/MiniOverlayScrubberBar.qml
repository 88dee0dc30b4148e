import QtQuick
import Vevozozu.PlayerViews

// The mini strip's thin progress bar with a draggable thumb. The model keeps the value shown during a drag
// and turns pointer positions into seconds; presses anywhere on the bar scrub, also on an inactive panel.
Item {
    id: bar
    property alias value: model.value
    property alias total: model.total
    property alias thumbSize: model.thumbSize
    property color tint
    property var colors
    property string accessibilityLabel
    property real trackHeight: 7
    property real hitAreaHeight: 14
    readonly property alias model: model
    signal hoverChanged(bool hovered)
    signal begin()
    signal change(real value)
    signal commit(real value)

    height: hitAreaHeight
    enabled: model.isEnabled
    Accessible.role: Accessible.Slider
    // The range a screen reader reads beside the value, in seconds.
    readonly property real minimumValue: 0
    readonly property real maximumValue: total
    Accessible.name: accessibilityLabel
    Accessible.description: model.accessibilityValue
    Accessible.onIncreaseAction: model.increment()
    Accessible.onDecreaseAction: model.decrement()

    MiniOverlayScrubberBarModel {
        id: model
        onBegan: bar.begin()
        onChanged: (v) => bar.change(v)
        onCommitted: (v) => bar.commit(v)
    }
    readonly property real thumbX: { model.sliderValue; model.total; return model.thumbX(width) }

    Rectangle {
        objectName: "readNowMiniScrubberTrack"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: bar.trackHeight
        radius: height / 2
        color: colors.withOpacity(colors.secondaryText, 0.12)
    }
    Rectangle {
        objectName: "readNowMiniScrubberFill"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(bar.thumbX, bar.trackHeight)
        height: bar.trackHeight
        radius: height / 2
        color: bar.tint
    }
    Rectangle {
        objectName: "readNowMiniScrubberThumb"
        anchors.verticalCenter: parent.verticalCenter
        x: bar.thumbX - width / 2
        width: bar.thumbSize
        height: bar.thumbSize
        radius: width / 2
        color: colors.withOpacity(colors.primaryText, 0.96)
        border.width: 0.75
        border.color: colors.withOpacity(colors.primaryText, 0.7)
    }
    HoverHandler { onHoveredChanged: bar.hoverChanged(hovered) }
    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: (mouse) => model.pressed(mouse.x, width)
        onPositionChanged: (mouse) => { if (pressed) model.moved(mouse.x, width) }
        onReleased: (mouse) => model.released(mouse.x, width)
    }
}
