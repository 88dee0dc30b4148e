import QtQuick
import Vevozozu.PlayerChromeControls
import Vevozozu.PlayerViews

// The inert sample player: the mini strip (or the large view) drawing a fixed paused read. It takes no
// clicks, hovers or drags: they reach whatever lies beneath it.
Item {
    id: preview
    property alias theme: sample.theme
    property alias presentation: sample.presentation
    property alias style: sample.style
    property alias informationExpandedOverride: sample.informationExpandedOverride
    readonly property alias player: sample.player
    // Narrower than the player (a Settings page in a narrow window), the sample is drawn smaller.
    readonly property real fit: loader.item && width > 0 ? Math.min(1, width / loader.item.width) : 1
    implicitWidth: loader.item ? loader.item.width : 504
    implicitHeight: (loader.item ? loader.item.height * fit : 116) + (style === "settings" ? 32 : 0)

    ReadNowStaticPreviewModel { id: sample }

    // The sample text behind a translucent Settings preview.
    ReadNowPreviewSampleBackdrop {
        objectName: "readNowPreviewSampleBackdrop"
        anchors.fill: parent
        visible: preview.style === "settings" && preview.presentation !== "hugeReading" && sample.player
                 && sample.player.cardFillOpacity < 1
        Accessible.ignored: true
    }
    Loader {
        id: loader
        y: preview.style === "settings" ? 16 : 0
        anchors.horizontalCenter: parent.horizontalCenter
        scale: preview.fit
        transformOrigin: Item.Top
        active: sample.player !== null
        enabled: false
        sourceComponent: preview.presentation === "hugeReading" ? large : strip
    }
    Component {
        id: strip
        ReadNowMiniStripView { player: sample.player }
    }
    Component {
        id: large
        ReadNowHugeReadingView { player: sample.player; width: 720; height: 460 }
    }
}
