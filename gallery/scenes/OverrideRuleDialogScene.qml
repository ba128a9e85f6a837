import QtQuick
import Quenzit

// The rule dialog: a new rule at the top of the stack, an edited GEOIP rule under it.
Item {
    id: scene
    property var host: null
    Component { id: dialog; AddOrEditRuleDialog {} }
    onHostChanged: if (host) {
        host.showCommonDialog(dialog, { host: host, rule: { id: "301", ruleAction: "GEOIP", content: "CN",
            ruleTarget: "DIRECT", ruleProvider: null, subRule: null, noResolve: true, src: true, order: "a2" } })
    }
}
