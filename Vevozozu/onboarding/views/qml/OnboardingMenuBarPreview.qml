import QtQuick
import Vevozozu.MenuBar
import Vevozozu.PlayerViews

// A mock of the desktop panel's tray: status symbols, the product's icon in its chosen style ringed in the
// accent with "Click here anytime." under it, and a clock that does not tick. It takes no pointer input.
Item {
    id: preview
    objectName: "onboardingMenuBarPreview"
    property string icon: "waveformAndPerson"
    property color accent: "#34c759"
    property date displayTime: new Date()
    readonly property ReadNowThemeColors system: ReadNowThemes.colors("macOSPlain")
    implicitWidth: 560
    implicitHeight: 44 + 35

    Accessible.role: Accessible.Graphic
    Accessible.name: "Your configured " + Qt.application.name + " tray icon"
    Accessible.description: "Click here anytime to access reading actions, app features, and Settings."

    Rectangle {
        id: strip
        width: 560
        height: 44
        anchors.horizontalCenter: parent.horizontalCenter
        radius: 10
        color: palette.alternateBase
        border.width: 1
        border.color: preview.system.systemSeparator
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 15
            OnboardingSymbol { anchors.verticalCenter: parent.verticalCenter; name: "wifi"; tint: palette.text; pointSize: 15 }
            OnboardingSymbol { anchors.verticalCenter: parent.verticalCenter; name: "switch.2"; tint: palette.text; pointSize: 15 }
            OnboardingSymbol { anchors.verticalCenter: parent.verticalCenter; name: "battery.100percent"; tint: palette.text; pointSize: 17 }
            Item {
                width: 30
                height: 30
                anchors.verticalCenter: parent.verticalCenter
                MenuBarStatusIconView {
                    objectName: "onboardingPreviewStatusIcon"
                    anchors.centerIn: parent
                    icon: preview.icon
                    color: "macOSDefaults"
                    dark: palette.alternateBase.hslLightness < 0.5
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 1.5
                    border.color: Qt.rgba(preview.accent.r, preview.accent.g, preview.accent.b, 0.72)
                }
                Column {
                    objectName: "onboardingPreviewCallout"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 38
                    spacing: 1
                    OnboardingSymbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "arrow.up"
                        tint: preview.accent
                        pointSize: 11
                    }
                    Text {
                        text: "Click here anytime."
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: preview.accent
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                // Hours and minutes in the user's format.
                text: Qt.formatTime(preview.displayTime, Qt.locale().timeFormat(Locale.ShortFormat).replace(/:ss/, ""))
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: palette.text
            }
        }
    }
}
