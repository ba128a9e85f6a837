import QtQuick
import Quenzit
import "../../tests/fixtures/proxies_fixture.js" as Fixture

// The proxies page in the tab style over the fixture profile, with its floating button.
Item {
    id: scene
    property string styleType: "tab"
    property var extra: ({})
    property alias page: page
    ProxiesScope {
        id: proxies
        preview: Fixture.preview(Object.assign({
            columns: ProxiesRules.columns(scene.width, "standard"),
            style: { type: scene.styleType, cardType: "expand", layout: "standard", iconStyle: "standard" },
            providers: Fixture.providers
        }, scene.extra))
    }
    BaseNavigator {
        anchors.fill: parent
        initialItem: ProxiesPage { id: page; scope: proxies }
    }
}
