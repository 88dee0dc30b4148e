import QtQuick
import Vevozozu.PlayerChromeControls

// The player's close and minimize capsule and its size capsule (the next smaller and larger presentation),
// drawn for the presentation shown now. The owners of the three signals do the work.
Row {
    id: cluster
    objectName: "readNowPresentationControlCluster"
    property string presentation: "miniStrip" // hugeReading, miniStrip, iconPill
    property var colors // the theme's resolved colours: protectedSurface and primaryText
    property real shellOpacity: 1
    property string density: "standard" // standard, iconPill
    property bool pressFeedbackEnabled: true
    property bool reduceMotion: false
    property string closeAction: "hidePlayer"
    signal close()
    signal minimize()
    signal select(string presentation, string source)

    readonly property var capsules: ReadNowOverlayPresentationControls.capsules(presentation)
    readonly property var measures: ReadNowOverlayPresentationControls.measures(density)
    readonly property real fillOpacity: ReadNowOverlayPresentationControls.capsuleFillOpacity(shellOpacity)
    readonly property var objectNames: ({ close: "readNowPlayerCloseButton", minimize: "readNowPlayerMinimizeButton",
                                          smaller: "readNowPlayerSmallerButton", bigger: "readNowPlayerBiggerButton" })

    spacing: measures.capsuleSpacing
    Accessible.role: Accessible.Grouping

    function press(recipe) {
        if (recipe === "close")
            cluster.close()
        else if (recipe === "minimize")
            cluster.minimize()
        else {
            // Looked up again at the press: the presentation may have changed since the button was drawn.
            const request = ReadNowOverlayPresentationControls.request(recipe, cluster.presentation)
            if (request.presentation !== undefined)
                cluster.select(request.presentation, request.source)
        }
    }

    Repeater {
        model: cluster.capsules
        Rectangle {
            id: capsule
            required property var modelData
            required property int index
            objectName: index === 0 ? "readNowWindowControlsCapsule" : "readNowSizeControlsCapsule"
            visible: modelData.length > 0
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            width: buttons.implicitWidth + 2 * cluster.measures.capsulePadding
            height: cluster.measures.capsuleHeight
            radius: height / 2
            color: cluster.colors.withOpacity(cluster.colors.protectedSurface, cluster.fillOpacity)
            Accessible.role: Accessible.Grouping
            Row {
                id: buttons
                anchors.centerIn: parent
                spacing: 0
                Repeater {
                    model: capsule.modelData
                    ReadNowOverlayPresentationControlButton {
                        required property var modelData
                        objectName: cluster.objectNames[modelData.recipe]
                        anchors.verticalCenter: parent.verticalCenter
                        spec: modelData
                        colors: cluster.colors
                        diameter: cluster.measures.hitDiameter
                        pressFeedbackEnabled: cluster.pressFeedbackEnabled
                        reduceMotion: cluster.reduceMotion
                        onTriggered: cluster.press(modelData.recipe)
                    }
                }
            }
        }
    }
}
