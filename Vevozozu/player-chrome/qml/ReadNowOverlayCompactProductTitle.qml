import QtQuick

// The product's name in one small line, one word: the middle run in the system blue, the others in the
// theme's text.
Text {
    id: title
    required property var chrome
    property color primaryTextColor
    property color middleColor
    objectName: "readNowOverlayCompactProductTitle"
    textFormat: Text.StyledText
    text: "<font color='" + primaryTextColor + "'>" + chrome.productTitleRuns[0] + "</font>"
          + "<font color='" + middleColor + "'>" + chrome.productTitleRuns[1] + "</font>"
          + "<font color='" + primaryTextColor + "'>" + chrome.productTitleRuns[2] + "</font>"
    font.pixelSize: 8
    font.weight: Font.Medium
    maximumLineCount: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: chrome.productTitleAccessibilityLabel
}
