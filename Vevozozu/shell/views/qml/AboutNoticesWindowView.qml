import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The About and notices window: a root list of sections, a page per section and a page per notice, with
// "Back" (Ctrl+[) on every page above the root. Bound to aboutNotices, aboutNavigation and menuBarModel.
Rectangle {
    id: root
    objectName: "aboutNoticesWindowView"
    implicitWidth: 760
    implicitHeight: 560
    color: palette.window
    required property var aboutNotices
    required property var aboutNavigation
    required property var menuBarModel

    readonly property var path: aboutNavigation.path
    readonly property var page: path.length > 0 ? path[path.length - 1] : null

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        WindowMenuBar {
            Layout.fillWidth: true
            model: menuBarModel
        }

        Loader {
            id: pageLoader
            objectName: "aboutPage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: root.page === null ? rootList
                           : root.page.kind === "section" ? sectionPage : noticePage
        }
    }

    Shortcut {
        sequence: "Ctrl+["
        enabled: root.path.length > 0
        onActivated: aboutNavigation.goBack()
    }

    Component {
        id: rootList
        ScrollView {
            objectName: "aboutRootList"
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                spacing: 6
                Item { implicitHeight: 22 }
                Label {
                    objectName: "aboutHeading"
                    Layout.leftMargin: 28
                    text: aboutNotices.title
                    font.pointSize: 26
                    font.bold: true
                }
                Label {
                    objectName: "aboutVersionLabel"
                    Layout.leftMargin: 28
                    text: aboutNotices.versionLabel
                    color: palette.placeholderText
                }
                TextEdit {
                    objectName: "aboutInstalledPath"
                    Layout.leftMargin: 28
                    Layout.rightMargin: 28
                    Layout.fillWidth: true
                    text: "Installed to: " + aboutNotices.installedPath
                    font.family: "monospace"
                    color: palette.placeholderText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Label {
                    objectName: "aboutKokoroVoiceNote"
                    visible: text.length > 0
                    Layout.leftMargin: 28
                    Layout.rightMargin: 28
                    Layout.topMargin: 8
                    Layout.fillWidth: true
                    text: aboutNotices.kokoroVoiceNote
                    wrapMode: Text.WordWrap
                    font.weight: Font.DemiBold
                }
                Label {
                    Layout.leftMargin: 28
                    Layout.topMargin: 8
                    text: "Select a section to view its details."
                    color: palette.placeholderText
                }
                SectionHeader { text: "Speech engines" }
                SectionRow { sectionID: "tindrel"; notices: root.aboutNotices; navigation: root.aboutNavigation }
                SectionHeader { text: "More information" }
                SectionRow { sectionID: "libraries"; notices: root.aboutNotices; navigation: root.aboutNavigation }
                SectionRow { sectionID: "licensesAndNotices"; notices: root.aboutNotices; navigation: root.aboutNavigation }
                Item { implicitHeight: 20 }
            }
        }
    }

    Component {
        id: sectionPage
        NoticePage {
            objectName: "aboutSectionPage"
            navigation: root.aboutNavigation
            readonly property var section: aboutNotices.section(root.page.id)
            readonly property var notices: aboutNotices.sectionNotices(root.page.id)
            readonly property bool isIndex: root.page.id === "licensesAndNotices"

            Label {
                visible: isIndex
                text: "Licenses & Notices"
                font.pointSize: 26
                font.bold: true
            }
            Label {
                visible: isIndex
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                color: palette.placeholderText
                text: "All notices and legal documents are bundled with the app and available offline. This information is provided for transparency and is not legal advice."
            }
            Repeater {
                model: isIndex ? notices : []
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    ItemDelegate {
                        objectName: "aboutNoticeLink." + modelData.id
                        Layout.fillWidth: true
                        Accessible.name: modelData.title
                        onClicked: aboutNavigation.showNotice(modelData.id)
                        contentItem: ColumnLayout {
                            Label { text: modelData.title; font.weight: Font.DemiBold }
                            Label {
                                Layout.fillWidth: true
                                text: modelData.summary
                                wrapMode: Text.WordWrap
                                font.pointSize: 9
                                color: palette.placeholderText
                            }
                        }
                    }
                    Divider {}
                }
            }
            Repeater {
                model: isIndex ? [] : notices
                delegate: ColumnLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    NoticeContent { notice: modelData; voiceNote: root.aboutNotices.kokoroVoiceNote }
                    Divider { visible: index < notices.length - 1 }
                }
            }
        }
    }

    Component {
        id: noticePage
        NoticePage {
            objectName: "aboutNoticePage"
            navigation: root.aboutNavigation
            NoticeContent {
                notice: root.aboutNotices.notice(root.page.id)
                voiceNote: root.aboutNotices.kokoroVoiceNote
            }
        }
    }
}
