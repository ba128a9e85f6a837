import QtQuick
import Quenzit

SceneFrame {
    heading: "Transitions"

    component Tile: RoundedBox {
        property string label
        implicitWidth: 140
        implicitHeight: 56
        radius: Theme.shape.medium
        color: Theme.secondaryContainer
        Text { anchors.centerIn: parent; text: parent.label; font: Theme.labelLarge; color: Theme.onSecondaryContainer }
    }
    component Labelled: Column {
        property string label
        spacing: 6
        Text { text: parent.label; font: Theme.labelMedium; color: Theme.onSurfaceVariant }
    }

    Section {
        width: parent.width
        title: "Switchers (after switching twice)"
        Flow {
            id: switchers
            width: parent.width
            spacing: 24
            property int step: 0
            Timer { interval: 60; running: switchers.step < 2; repeat: true; onTriggered: switchers.step += 1 }
            Component { id: tile; Tile {} }

            Labelled {
                label: "FadeBox"
                FadeBox { width: 160; height: 64; child: tile; childKey: switchers.step; childProperties: ({ label: "Step " + switchers.step }) }
            }
            Labelled {
                label: "FadeScaleBox"
                FadeScaleBox { width: 160; height: 64; child: tile; childKey: switchers.step; childProperties: ({ label: "Step " + switchers.step }) }
            }
            Labelled {
                label: "FadeRotationScaleBox"
                FadeRotationScaleBox { width: 160; height: 64; child: tile; childKey: switchers.step; childProperties: ({ label: "Step " + switchers.step }) }
            }
            Labelled {
                label: "FadeThroughBox"
                FadeThroughBox { width: 160; height: 64; child: tile; childKey: switchers.step; childProperties: ({ label: "Step " + switchers.step }) }
            }
        }
    }

    Section {
        width: parent.width
        title: "Entrance, expand icon, cross-slide"
        Flow {
            width: parent.width
            spacing: 24
            Labelled {
                label: "FadeScaleEnterBox"
                FadeScaleEnterBox { Tile { label: "Entered" } }
            }
            Labelled {
                label: "CommonExpandIcon"
                Row {
                    spacing: 12
                    CommonExpandIcon { expand: false; color: Theme.onSurface }
                    CommonExpandIcon { expand: true; color: Theme.onSurface }
                }
            }
            Labelled {
                label: "AnimatedCrossSlide: first, second"
                Row {
                    spacing: 12
                    AnimatedCrossSlide {
                        width: 160
                        firstChild: Tile { label: "First" }
                        secondChild: Tile { label: "Second"; implicitHeight: 80 }
                    }
                    AnimatedCrossSlide {
                        width: 160
                        crossSlideState: CrossSlideState.showSecond
                        firstChild: Tile { label: "First" }
                        secondChild: Tile { label: "Second"; implicitHeight: 80 }
                    }
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "ExternalDismissible (row 2 dismissed sliding, row 4 by resize)"
        Column {
            id: rows
            width: Math.min(parent.width, 420)
            Repeater {
                model: 5
                ExternalDismissible {
                    id: row
                    required property int index
                    width: rows.width
                    dismiss: index === 1
                    effect: index === 3 ? ExternalDismissibleEffect.resize : ExternalDismissibleEffect.normal
                    Timer { interval: 300; running: row.index === 3; onTriggered: row.dismiss = true }
                    RoundedBox {
                        width: rows.width
                        height: 48
                        color: Theme.surfaceContainer
                        borderColor: Theme.outlineVariant
                        borderWidth: 1
                        Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Row " + (row.index + 1); font: Theme.bodyLarge; color: Theme.onSurface }
                    }
                }
            }
        }
    }
}
