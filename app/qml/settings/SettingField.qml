import QtQuick
import Quenzit

// One settings field by its name ("patchClashConfigProvider.keepAliveInterval"): its value, told
// only when that field changes, and write(value), which stores a copy of the record in which only
// this field differs. `registry` stands in for Holders where a test or the gallery brings its own.
QtObject {
    id: root

    property string field
    property QtObject registry: null
    readonly property QtObject binding: field.length > 0 ? (registry ? registry : Holders).bind(field) : null
    readonly property var value: binding ? binding.value : undefined

    function write(value) {
        return binding ? binding.write(value) : false
    }
}
