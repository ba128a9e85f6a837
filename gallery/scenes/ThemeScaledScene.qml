import QtQuick
import Quenzit

// The theme screen in dark mode with scaling on at 1.2.
Item {
    id: scene
    property var host: null
    SettingField { id: enable; registry: GalleryState.registry; field: "themeSettingProvider.textScale.enable" }
    SettingField { id: scale; registry: GalleryState.registry; field: "themeSettingProvider.textScale.scale" }
    SettingField { id: mode; registry: GalleryState.registry; field: "themeSettingProvider.themeMode" }
    Component.onCompleted: {
        GalleryState.reset()
        enable.write(true)
        scale.write(1.2)
        mode.write("dark")
    }
    ThemeView { anchors.fill: parent; registry: GalleryState.registry; host: scene.host }
}
