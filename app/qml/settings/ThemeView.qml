import QtQuick
import Quenzit

// The theme screen: the theme mode as three cards and the text scale as a switch with a slider
// below it. Each control writes its one field of the theme settings.
BaseScaffold {
    id: root
    objectName: "themeView"

    title: L10n.tr.text("theme")

    property QtObject registry: null
    property var host: null
    readonly property alias list: list

    SettingField { id: themeMode; registry: root.registry; field: "themeSettingProvider.themeMode" }
    SettingField { id: scaleEnable; registry: root.registry; field: "themeSettingProvider.textScale.enable" }
    SettingField { id: scale; registry: root.registry; field: "themeSettingProvider.textScale.scale" }

    // Mode, label key, icon.
    readonly property var modeItems: [
        { mode: "system", label: "auto", icon: "brightness_auto" },
        { mode: "light", label: "light", icon: "light_mode" },
        { mode: "dark", label: "dark", icon: "dark_mode" }
    ]

    GeneratedListView {
        id: list
        anchors.fill: parent

        // The theme mode: an information header above a row of three cards.
        Column {
            id: modeItem
            objectName: "ThemeModeItem"
            topPadding: 8
            bottomPadding: 8
            InfoHeader {
                width: modeItem.width
                info: Info { label: L10n.tr.text("themeMode"); iconData: "brightness_6" }
            }
            Flickable {
                id: cardsFlick
                x: 16
                width: modeItem.width - 32
                height: cards.height
                contentWidth: cards.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                readonly property real cardWidth: Math.max(96, Math.min(160, (width - 2 * 16) / 3))
                Row {
                    id: cards
                    spacing: 16
                    Repeater {
                        model: root.modeItems
                        CommonCard {
                            id: modeCard
                            required property var modelData
                            objectName: "mode_" + modelData.mode
                            width: cardsFlick.cardWidth
                            height: 64
                            isSelected: themeMode.value === modelData.mode
                            tapAction: () => themeMode.write(modelData.mode)
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                CommonIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: modeCard.modelData.icon
                                    color: Theme.onSurfaceVariant
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: L10n.tr.text(modeCard.modelData.label)
                                    font: Theme.labelLarge
                                    color: Theme.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }

        // The text scale: the switch, then the slider and its percentage.
        Column {
            id: scaleItem
            objectName: "TextScaleFactorItem"
            ListItem {
                objectName: "TextScaleSwitch"
                width: scaleItem.width
                host: root.host
                title: L10n.tr.text("textScale")
                leading: Component { CommonIcon { name: "text_fields"; color: Theme.onSurfaceVariant } }
                delegate: SwitchRowDelegate {
                    value: scaleEnable.value === true
                    onChanged: value => scaleEnable.write(value)
                }
            }
            Item {
                width: scaleItem.width
                height: 52
                DisabledMask {
                    id: sliderMask
                    objectName: "sliderMask"
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32 - percentText.width - 16
                    height: 44
                    disabled: scaleEnable.value !== true
                    ActivateBox {
                        objectName: "sliderBox"
                        anchors.fill: parent
                        active: scaleEnable.value === true
                        TextScaleSlider {
                            id: slider
                            objectName: "textScaleSlider"
                            anchors.fill: parent
                            onMoved: scale.write(value)
                            // The stored scale, except while the user holds the thumb.
                            Binding on value {
                                when: !slider.pressed
                                value: HotKeyRules.sliderValue(Number(scale.value ?? 1))
                                restoreMode: Binding.RestoreNone
                            }
                        }
                    }
                }
                Text {
                    id: percentText
                    objectName: "scalePercent"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(implicitWidth, 44)
                    horizontalAlignment: Text.AlignRight
                    text: HotKeyRules.percent(HotKeyRules.sliderValue(Number(scale.value ?? 1)))
                    font: Theme.labelLarge
                    color: Theme.onSurface
                }
            }
        }
    }
}
