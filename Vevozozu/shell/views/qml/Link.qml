import QtQuick
import QtQuick.Controls

// A link that opens its address in the default browser.
Label {
    property url url
    color: palette.link
    font.underline: hover.hovered
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: Qt.openUrlExternally(parent.url) }
}
