import QtQuick
import Quenzit

// A search for "kong": only the groups with a matching proxy stay, each with its matches.
ProxiesPageScene {
    id: scene
    Timer {
        interval: 1
        running: true
        onTriggered: {
            scene.page.enterSearching()
            scene.page._onSearch("kong")
        }
    }
}
