import QtQuick
import Quenzit

// One settings field by its name ("patchClashConfigProvider.keepAliveInterval"): its value, told
// only when that field changes, and write(value), which stores a copy of the record in which only
// this field differs. `registry` stands in for Holders where a test or the gallery brings its own.
QtObject {
    id: root

    property string field
    property QtObject registry: null
    readonly property QtObject _source: SettingsRegistry.resolve(registry)
    readonly property QtObject binding: field.length > 0 && _source ? _source.bind(field) : null
    readonly property var value: binding ? binding.value : undefined
    // How many times the shown value changed since the row was made.
    property int changes: 0

    function write(value) {
        return binding ? binding.write(value) : false
    }

    readonly property Connections _watch: Connections {
        target: root.binding
        function onValueChanged() { root.changes += 1 }
    }
    onBindingChanged: changes = 0
    Component.onDestruction: if (binding) binding.release()
}
