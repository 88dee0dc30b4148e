import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Label {
    Layout.leftMargin: 28
    Layout.topMargin: 16
    font.pointSize: 9
    font.weight: Font.DemiBold
    color: palette.placeholderText
}
