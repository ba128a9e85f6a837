import QtQuick
import Quenzit

// A settings row that opens the map editor titled `pageTitle` with one ordered map field (key as
// the row title, value as its subtitle); the pairs the page returns replace the field in the
// page's order. A map holding the same pairs in another order compares equal and stores nothing.
ListItem {
    id: row

    property alias holders: field.registry
    property alias fieldName: field.field
    readonly property alias settingField: field
    property string pageTitle: title
    readonly property var entries: field.value ? Array.from(field.value).map(e => ({ key: e.key, value: e.value })) : []

    SettingField { id: field }

    function apply(result) {
        if (result === null || result === undefined)
            return false
        return field.write(Array.from(result).map(e => ({ key: String(e.key), value: String(e.value) })))
    }

    delegate: OpenRowDelegate {
        page: Component {
            MapInputPage {
                title: row.pageTitle
                items: row.entries
            }
        }
        onChanged: result => row.apply(result)
    }
}
