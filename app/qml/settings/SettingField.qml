import QtQuick
import Quenzit

// One field of a settings record through its binding in `holders` (the registry of state
// holders): `value` follows that field alone, `write` stores a copy of the record in which only
// that field differs. A null (a dismissed dialog or editor) writes nothing.
QtObject {
    id: field

    property var holders: null
    property string name
    readonly property var binding: holders && name.length > 0 ? holders.bind(name) : null
    readonly property var value: binding ? binding.value : undefined
    // How many times the shown value changed since the row was made.
    property int changes: 0

    function write(next) {
        if (next === null || next === undefined || !binding)
            return false
        return binding.write(next)
    }

    readonly property Connections _watch: Connections {
        target: field.binding
        function onValueChanged() { field.changes += 1 }
    }
    onBindingChanged: changes = 0
    Component.onDestruction: if (binding) binding.release()
}
