import QtQuick
import Quenzit
import "../../tests/fixtures/proxies_fixture.js" as Fixture

// The tab view over the fixture profile: more groups than the bar holds, so the more button
// shows at desktop widths.
Item {
    id: scene
    ProxiesScope {
        id: proxies
        preview: Fixture.preview({ columns: ProxiesRules.columns(scene.width, "standard") })
    }
    ProxiesTabView {
        anchors.fill: parent
        scope: proxies
    }
}
