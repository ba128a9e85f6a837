import QtQuick
import Quenzit

// A proxy card that follows its own entries of the state (delay, description, the group's
// selection and pin) through the holders: the list style's rows build their cards this way.
ProxyCard {
    id: card

    readonly property var _holders: scope ? scope.holders : null
    readonly property var _delay: _holders ? _holders.bindMember("delayProvider", { proxyName: name, testUrl: testUrl }) : null
    readonly property var _desc: _holders ? _holders.bindMember("proxyDescProvider", { name: name, type: type }) : null
    readonly property var _selected: _holders ? _holders.bindMember("selectedProxyNameProvider", groupName) : null
    readonly property var _pinned: _holders ? _holders.bindMember("proxyNameProvider", groupName) : null

    delay: _delay ? _delay.value : null
    description: _desc && _desc.value !== undefined ? _desc.value : type
    selected: _selected ? _selected.value === name : false
    pinned: _pinned ? _pinned.value === name : false
}
