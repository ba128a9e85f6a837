import QtQuick
import Quenzit

// A settings row that opens the list editor titled `pageTitle` with one list field's entries;
// the list the page returns replaces the field in the page's order (an equal list stores
// nothing).
ListItem {
    id: row

    property alias holders: field.registry
    property alias fieldName: field.field
    readonly property alias settingField: field
    property string pageTitle: title
    readonly property var entries: Array.isArray(field.value) || (field.value && field.value.length !== undefined)
        ? Array.from(field.value) : []

    SettingField { id: field }

    // What the editor hands back when left; null (closed without a result) writes nothing.
    function apply(result) {
        return result !== null && result !== undefined && field.write(Array.from(result))
    }

    delegate: OpenRowDelegate {
        page: Component {
            ListInputPage {
                title: row.pageTitle
                items: row.entries
            }
        }
        onChanged: result => row.apply(result)
    }
}
