import QtQuick
import Quenzit

// The hotkey screen with two bindings: Start/Stop on Ctrl+Alt+K, Show/Hide on Shift+F1.
Item {
    id: scene
    property var host: null
    readonly property QtObject stored: GalleryState.registry.bind("hotKeyActionsProvider")
    Component.onCompleted: {
        GalleryState.reset()
        stored.write([
            { action: "start", key: 458766, modifiers: ["alt", "control"] },
            { action: "view", key: 458810, modifiers: ["shift"] }
        ])
    }
    HotKeyView { anchors.fill: parent; registry: GalleryState.registry; host: scene.host }
}
