import QtQuick
import Vevozozu.Settings
import QtQuick.Controls

// The sidebar: the search field, then the nine sections in their four groups, or the search results
// while a query is entered.
Column {
    id: sidebar
    required property var navigation
    spacing: 22
    leftPadding: 14
    rightPadding: 14
    topPadding: 18
    bottomPadding: 18
    readonly property real rowWidth: width - leftPadding - rightPadding

    SettingsSearchField { width: sidebar.rowWidth; navigation: sidebar.navigation }

    Column {
        objectName: "settingsSidebarGroups"
        visible: !sidebar.navigation.showsSearchResults
        width: sidebar.rowWidth
        spacing: 22
        Repeater {
            model: sidebar.navigation.sidebarGroups
            Column {
                required property var modelData
                width: parent.width
                spacing: 6
                Text {
                    leftPadding: 8
                    text: modelData.title
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: SettingsStyle.secondary
                }
                Repeater {
                    model: modelData.rows
                    AbstractButton {
                        id: row
                        required property var modelData
                        readonly property bool selected: modelData.section === sidebar.navigation.selectedSection
                        objectName: "settingsSidebarRow." + modelData.section
                        width: parent.width
                        focusPolicy: Qt.NoFocus
                        Accessible.name: modelData.title
                        Accessible.checked: selected
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 9
                        bottomPadding: 9
                        background: Rectangle {
                            radius: 10
                            color: row.selected ? SettingsStyle.withOpacity(SettingsStyle.accent, 0.18) : "transparent"
                            border.width: 1
                            border.color: row.selected ? SettingsStyle.withOpacity(SettingsStyle.accent, 0.6) : "transparent"
                        }
                        contentItem: Row {
                            spacing: 12
                            Item {
                                width: 22
                                height: 22
                                SettingsSymbol {
                                    anchors.centerIn: parent
                                    name: row.modelData.symbol
                                    tint: SettingsStyle.tint(row.modelData.tint)
                                    pointSize: 17
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                // A narrow sidebar wraps the title onto a second line.
                                width: Math.min(implicitWidth, row.availableWidth - 22 - parent.spacing)
                                text: row.modelData.title
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: SettingsStyle.primary
                                wrapMode: Text.Wrap
                            }
                        }
                        onClicked: sidebar.navigation.chooseSection(modelData.section)
                    }
                }
            }
        }
    }

    Column {
        objectName: "settingsSearchResults"
        visible: sidebar.navigation.showsSearchResults
        width: sidebar.rowWidth
        spacing: 6
        readonly property var results: sidebar.navigation.searchResults
        Text {
            objectName: "settingsSearchResultsHeader"
            visible: parent.results.length > 0
            leftPadding: 8
            text: "RESULTS"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: SettingsStyle.secondary
        }
        Repeater {
            model: parent.results
            AbstractButton {
                id: result
                required property var modelData
                objectName: "settingsSearchResult." + modelData.target
                width: parent.width
                focusPolicy: Qt.NoFocus
                leftPadding: 12
                rightPadding: 12
                topPadding: 9
                bottomPadding: 9
                Accessible.name: modelData.title
                background: Rectangle { radius: 10; color: result.hovered ? SettingsStyle.withOpacity(SettingsStyle.quaternary, 0.3) : "transparent" }
                contentItem: Column {
                    spacing: 3
                    Text {
                        width: parent.width
                        text: result.modelData.title
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: SettingsStyle.primary
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "settingsSearchResultPath"
                        width: parent.width
                        text: result.modelData.path
                        font.pixelSize: 12
                        color: SettingsStyle.secondary
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: result.modelData.summary
                        font.pixelSize: 12
                        color: SettingsStyle.secondary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                onClicked: sidebar.navigation.chooseSearchResult(modelData.target)
            }
        }
        Column {
            objectName: "settingsNoResults"
            visible: parent.results.length === 0
            width: parent.width
            topPadding: 8
            spacing: 8
            SettingsSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "magnifyingglass"
                tint: SettingsStyle.secondary
                pointSize: 28
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "No Settings Found"
                font.pixelSize: 17
                font.weight: Font.Bold
                color: SettingsStyle.primary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Try a setting name or a related term such as memory, hotkey, or theme."
                font.pixelSize: 12
                color: SettingsStyle.secondary
                wrapMode: Text.Wrap
            }
        }
    }
}
