import QtQuick
import Vevozozu.PlayerViews
import Vevozozu.PlayerChrome
import Vevozozu.Onboarding

// The real player's view drawing an inert sample read in the user's current theme, with the mini strip's
// information collapsed and an opaque background whatever the user set, scaled into a box of its natural
// size times `scale`. It never draws outside that box.
Item {
    id: preview
    objectName: "onboardingCompactPlayerPreview"
    // miniStrip or iconPill; hugeReading takes the mini strip's box.
    property string presentation: "miniStrip"
    property real scale: 0.66
    readonly property size naturalSize: presentation === "iconPill" ? Qt.size(272, 64) : Qt.size(504, 116)
    implicitWidth: naturalSize.width * scale
    implicitHeight: naturalSize.height * scale

    ReadNowStaticPreviewModel {
        id: sample
        presentation: preview.presentation === "iconPill" ? "iconPill" : "miniStrip"
        style: "solid"
        informationExpandedOverride: 0
    }
    OnboardingPlayerSampleChrome {
        id: sampleChrome
        player: sample.player
    }

    Item {
        id: box
        width: preview.implicitWidth
        height: preview.implicitHeight
        anchors.centerIn: parent
        clip: true
        Item {
            width: preview.naturalSize.width
            height: preview.naturalSize.height
            anchors.centerIn: parent
            scale: preview.scale
            enabled: false
            Loader {
                anchors.centerIn: parent
                active: sample.player !== null && (preview.presentation !== "iconPill" || sampleChrome.chrome !== null)
                sourceComponent: preview.presentation === "iconPill" ? pill : strip
            }
        }
    }
    Component {
        id: strip
        ReadNowMiniStripView { player: sample.player }
    }
    Component {
        id: pill
        ReadNowOverlayIconPill {
            player: sample.player
            chrome: sampleChrome.chrome
        }
    }
}
