import QtQuick
import Quenzit

// The settings sheet in the tab style: no icon-style section.
ProxiesPageScene {
    id: scene
    Timer { interval: 1; running: true; onTriggered: scene.page.openSettings() }
}
