import QtQuick

// The product's name in one small line: where it has a middle run, that run in the system blue between
// spaces, the others in the theme's text.
Text {
    id: title
    required property var chrome
    property color primaryTextColor
    property color middleColor
    readonly property var runs: chrome.productTitleRuns
    objectName: "readNowOverlayCompactProductTitle"
    textFormat: Text.StyledText
    text: "<font color='" + primaryTextColor + "'>" + runs[0] + "</font>"
          + (runs[1].length > 0 ? " <font color='" + middleColor + "'>" + runs[1] + "</font> "
                                  + "<font color='" + primaryTextColor + "'>" + runs[2] + "</font>"
                                : "")
    font.pixelSize: 8
    font.weight: Font.Medium
    maximumLineCount: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: chrome.productTitleAccessibilityLabel
}
