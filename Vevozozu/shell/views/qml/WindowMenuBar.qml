import QtQuick
import QtQuick.Controls

// The main menu on a window of the application, from the one menu model.
MenuBar {
    id: bar
    objectName: "windowMenuBar"
    property var model
    visible: model !== null

    Instantiator {
        model: bar.model ? bar.model.menus : []
        delegate: Menu {
            id: menu
            required property var modelData
            title: modelData.label
            objectName: "windowMenu." + modelData.title
            onAboutToShow: bar.model.refresh()
            Repeater {
                model: menu.modelData.items
                delegate: MenuItem {
                    required property var modelData
                    text: modelData.separator ? "" : modelData.label
                    visible: !modelData.separator
                    height: modelData.separator ? 1 : implicitHeight
                    enabled: bar.model.enabledItems[modelData.key] === true
                    action: Action {
                        text: modelData.label
                        shortcut: modelData.shortcut
                        enabled: bar.model.enabledItems[modelData.key] === true
                        onTriggered: bar.model.trigger(modelData.action)
                    }
                }
            }
        }
        onObjectAdded: (index, object) => bar.insertMenu(index, object)
        onObjectRemoved: (index, object) => bar.removeMenu(object)
    }
}
