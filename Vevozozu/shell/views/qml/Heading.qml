import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Label {
    Layout.topMargin: 8
    font.weight: Font.DemiBold
}
