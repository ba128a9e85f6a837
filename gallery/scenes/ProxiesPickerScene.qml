import QtQuick
import Quenzit
import "../../tests/fixtures/proxies_fixture.js" as Fixture

// The group picker of the tab view, opened over the fixture profile.
Item {
    id: scene
    ProxiesScope {
        id: proxies
        preview: Fixture.preview({ columns: ProxiesRules.columns(scene.width, "standard"),
                                   style: { type: "tab", cardType: "shrink", layout: "standard" } })
    }
    ProxiesTabView {
        id: view
        anchors.fill: parent
        scope: proxies
    }
    Timer {
        interval: 1
        running: true
        onTriggered: view.openPicker()
    }
}
