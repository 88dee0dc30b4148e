import QtQuick

// A shortcut as key caps; when the caps do not fit, the narrower caps, then the compact text.
Item {
    id: row
    required property var editor
    property var keycaps: []
    property bool allowsSymbolOnlyFallback: true
    property string compactLabel: ""

    // 0 full, 1 narrow caps, 2 compact text (the editor's fitting rule).
    readonly property int form: editor.keycapRowForm(width, full.implicitWidth, narrow.implicitWidth,
                                                     allowsSymbolOnlyFallback, compactLabel.length > 0)
    implicitWidth: full.implicitWidth
    implicitHeight: form === 2 ? 36 : 28

    Accessible.role: Accessible.StaticText
    Accessible.name: {
        var names = [];
        for (var i = 0; i < keycaps.length; ++i)
            names.push(keycaps[i].accessibilityLabel);
        return names.join(" + ");
    }

    Row {
        id: full
        objectName: "keycapRowFull"
        anchors.centerIn: parent
        spacing: 4
        visible: row.form === 0
        Repeater {
            model: row.keycaps
            ShortcutKeycapView { required property var modelData; keycap: modelData; labelMode: "full" }
        }
    }
    Row {
        id: narrow
        objectName: "keycapRowSymbolOnly"
        anchors.centerIn: parent
        spacing: 4
        visible: row.form === 1
        Repeater {
            model: row.keycaps
            ShortcutKeycapView { required property var modelData; keycap: modelData; labelMode: "symbolOnly" }
        }
    }
    Text {
        id: compact
        objectName: "keycapRowCompact"
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        visible: row.form === 2
        text: row.compactLabel
        font.pixelSize: 14
        font.weight: Font.Medium
        color: row.palette.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
