import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// The selected section's page: its pane in a scrolling form. When a section's page comes on screen, and
// whenever the requested search target changes while it is shown, it scrolls the target's block to the
// top on a later turn (after the layout settled), in 0.2 s.
Flickable {
    id: page
    objectName: "settingsSectionPage"
    property string section
    property Component pane
    required property var navigation
    readonly property string anchorTarget: page.navigation.requestedSearchAnchor

    // The panes wrap to the page's width, however narrow: nothing scrolls sideways.
    clip: true
    contentWidth: width
    contentHeight: body.height
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { objectName: "settingsPageScrollBar" }

    Column {
        id: body
        width: page.contentWidth
        padding: 20
        Loader {
            id: paneLoader
            objectName: "settingsPane"
            width: body.width - 40
            sourceComponent: page.pane
        }
    }

    NumberAnimation {
        id: scrolling
        target: page
        property: "contentY"
        duration: 200
        easing.type: Easing.InOutQuad
    }

    function findBlock(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findBlock(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    // Positioners lay their children out only before the next frame; a page that was just loaded has
    // its blocks still stacked at the top until then. Innermost first, so each outer one sees the sizes.
    function layOut(item) {
        for (let i = 0; i < item.children.length; ++i)
            layOut(item.children[i])
        if (typeof item.forceLayout === "function")
            item.forceLayout()
    }
    function scrollToRequestedSearchAnchor() {
        const target = anchorTarget
        if (target.length === 0)
            return
        Qt.callLater(() => {
            layOut(body)
            const block = findBlock(body, "settingsBlock." + target)
            if (!block)
                return
            const top = block.mapToItem(body, 0, 0).y
            scrolling.stop()
            scrolling.to = Math.max(0, Math.min(top, page.contentHeight - page.height))
            scrolling.start()
        })
    }
    Component.onCompleted: scrollToRequestedSearchAnchor()
    onAnchorTargetChanged: scrollToRequestedSearchAnchor()
    // Another section's page starts at its top.
    onSectionChanged: {
        scrolling.stop()
        contentY = 0
        scrollToRequestedSearchAnchor()
    }
}
