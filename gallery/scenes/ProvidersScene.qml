import QtQuick
import Quenzit

// The providers view with the proxy provider updating.
ProxiesPageScene {
    id: scene
    extra: ({ updating: ["airport"] })
    Timer { interval: 1; running: true; onTriggered: scene.page.openProviders() }
}
