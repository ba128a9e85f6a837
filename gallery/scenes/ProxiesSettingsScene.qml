import QtQuick
import Quenzit

// The settings sheet over the page, in the list style (the icon-style section shows).
ProxiesPageScene {
    id: scene
    styleType: "list"
    Timer { interval: 1; running: true; onTriggered: scene.page.openSettings() }
}
