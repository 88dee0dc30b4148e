import QtQuick
import QtQuick.Controls
import Vevozozu.PlayerViews

// The default player size as a segmented choice, a live preview of the chosen player with what it is
// for, and the legend of the player's size controls.
OnboardingScrollPage {
    id: page
    objectName: "onboardingPlayerSizesPage"
    required property var onboarding
    property ReadNowThemeColors appearance: ReadNowThemes.colors("orvelsTheme")
    columnSpacing: 18

    OnboardingActionPanel {
        width: parent.width
        appearance: page.appearance
        title: "CHOOSE YOUR DEFAULT PLAYER"
        detail: "This changes the actual player " + Qt.application.name + " opens for your next read."
        Rectangle {
            id: picker
            objectName: "onboardingDefaultSizePicker"
            width: segments.implicitWidth + 4
            implicitHeight: 30
            radius: 8
            color: page.appearance.withOpacity(page.appearance.primaryText, 0.08)
            border.width: 1
            border.color: page.appearance.withOpacity(page.appearance.secondaryText, 0.3)
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Default player presentation"
            Row {
                id: segments
                x: 2
                y: 2
                spacing: 2
                Repeater {
                    model: page.onboarding.sizeChoices
                    AbstractButton {
                        id: segment
                        required property var modelData
                        readonly property bool chosen: modelData.name === page.onboarding.defaultSize
                        objectName: "onboardingDefaultSize." + modelData.name
                        // As wide as its label in the chosen weight, so the control keeps its width as
                        // the choice moves.
                        width: Math.ceil(chosenLabel.advanceWidth) + 32
                        height: 26
                        checkable: true
                        checked: chosen
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.label
                        Accessible.selected: chosen
                        onClicked: page.onboarding.setDefaultSize(modelData.name)
                        TextMetrics {
                            id: chosenLabel
                            text: segment.modelData.label
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                        contentItem: Text {
                            id: label
                            text: segment.modelData.label
                            font.pixelSize: 13
                            font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                            color: segment.chosen ? page.appearance.barBackground : page.appearance.primaryText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 6
                            color: segment.chosen ? page.appearance.accent : "transparent"
                        }
                    }
                }
            }
        }
    }

    // The preview beside the controls legend where both fit, above it where not.
    Grid {
        id: previewAndLegend
        readonly property bool stacked: width < 300 + 22 + 360
        width: parent.width
        columns: stacked ? 1 : 2
        columnSpacing: 22
        rowSpacing: 16
        verticalItemAlignment: Grid.AlignVCenter
        Column {
            width: previewAndLegend.stacked ? previewAndLegend.width : previewAndLegend.width - legend.width - previewAndLegend.columnSpacing
            spacing: 10
            OnboardingRepresentationContainer {
                objectName: "onboardingSizePreview"
                width: parent.width
                appearance: page.appearance
                style: "liveChoicePreview"
                accessibilityDescription: page.onboarding.defaultSizePreviewDescription
                Item {
                    anchors.fill: parent
                    implicitHeight: 168
                    Loader {
                        anchors.centerIn: parent
                        width: parent.width
                        sourceComponent: page.onboarding.defaultSize === "hugeReading" ? huge : compact
                    }
                }
            }
            Text {
                objectName: "onboardingSizeDescription"
                width: parent.width
                text: page.onboarding.defaultSizeDescription
                font.pixelSize: 13
                color: page.appearance.secondaryText
                wrapMode: Text.Wrap
            }
        }
        Column {
            id: legend
            width: previewAndLegend.stacked ? previewAndLegend.width : 300
            spacing: 13
            Text {
                text: "PLAYER CONTROLS"
                font.pixelSize: 10
                font.weight: Font.Bold
                color: page.appearance.secondaryText
            }
            Repeater {
                model: page.onboarding.controlLegend
                OnboardingControlLegendRow {
                    required property var modelData
                    width: legend.width
                    appearance: page.appearance
                    symbols: modelData.symbols
                    title: modelData.title
                    detail: modelData.detail
                }
            }
        }
    }

    Component {
        id: huge
        OnboardingHugePreview { appearance: page.appearance }
    }
    Component {
        id: compact
        OnboardingCompactPlayerPreview {
            presentation: page.onboarding.defaultSize
            scale: 0.66
        }
    }
}
