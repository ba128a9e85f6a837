pragma Singleton
import QtQuick

// Values a page keeps across its own rebuilds while the app runs, by a text key ("tools" holds
// the tools page's scroll position).
QtObject {
    property var _values: ({})

    function read(key, fallback) {
        return Object.prototype.hasOwnProperty.call(_values, key) ? _values[key] : fallback
    }
    function write(key, value) {
        _values[key] = value
    }
}
