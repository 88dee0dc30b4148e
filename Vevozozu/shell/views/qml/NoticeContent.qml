import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The blocks of one notice; a block is left out when its list is empty.
ColumnLayout {
    id: content
    property var notice
    property string voiceNote
    objectName: "aboutNoticeContent." + notice.id
    Layout.fillWidth: true
    spacing: 8

    Label { text: notice.title; font.pointSize: 17; font.weight: Font.DemiBold }
    Label {
        Layout.fillWidth: true
        text: notice.summary
        wrapMode: Text.WordWrap
        color: palette.placeholderText
    }
    Label {
        objectName: "aboutNoticeVoiceNote"
        visible: notice.id === "kokoro" && text.length > 0
        Layout.fillWidth: true
        text: content.voiceNote
        wrapMode: Text.WordWrap
        font.weight: Font.DemiBold
    }

    Heading { text: "Attribution & provenance"; visible: notice.attributions.length > 0 }
    Repeater {
        model: notice.attributions
        delegate: Label { required property var modelData; Layout.fillWidth: true; text: modelData; wrapMode: Text.WordWrap }
    }

    Heading { text: "Voices with specific licenses"; visible: notice.voiceLicenseNotes.length > 0; objectName: "aboutVoiceLicenses" }
    Label {
        visible: notice.voiceLicenseNotes.length > 0
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pointSize: 9
        color: palette.placeholderText
        text: "These official voice embeddings come with the Kokoro weights. The current picker may hide some of them; the licenses permit commercial use with the attribution below."
    }
    Repeater {
        model: notice.voiceLicenseNotes
        delegate: ColumnLayout {
            required property var modelData
            TextEdit { text: modelData.voiceIDs; font.family: "monospace"; readOnly: true; selectByMouse: true; color: palette.text }
            Label { text: modelData.credit }
            Link { text: modelData.licenseName; url: modelData.licenseURL }
        }
    }

    Heading { text: "Source links"; visible: notice.sourceLinks.length > 0 }
    Repeater {
        model: notice.sourceLinks
        delegate: Link { required property var modelData; text: modelData.title + "  ↗"; url: modelData.url }
    }

    Heading { text: notice.metadataSectionTitle; visible: notice.metadata.length > 0 }
    Repeater {
        model: notice.metadata
        delegate: ColumnLayout {
            required property var modelData
            spacing: 1
            Layout.fillWidth: true
            Label { text: modelData.title; font.pointSize: 8; font.weight: Font.DemiBold; color: palette.placeholderText }
            TextEdit {
                Layout.fillWidth: true
                text: modelData.value
                font.family: "monospace"
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: palette.text
            }
        }
    }

    Heading { text: "Bundled legal text"; visible: notice.legalDocuments.length > 0 }
    Repeater {
        model: notice.legalDocuments
        delegate: ColumnLayout {
            id: disclosure
            required property var modelData
            required property int index
            property bool expanded: false
            Layout.fillWidth: true
            Button {
                objectName: "aboutLegalDocument." + content.notice.id + "." + disclosure.index
                flat: true
                text: (disclosure.expanded ? "▾  " : "▸  ") + disclosure.modelData.title
                onClicked: disclosure.expanded = !disclosure.expanded
            }
            ScrollView {
                visible: disclosure.expanded
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(legal.implicitHeight, 280)
                TextArea {
                    id: legal
                    text: disclosure.modelData.text
                    font.family: "monospace"
                    font.pointSize: 8
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                }
            }
        }
    }
}
