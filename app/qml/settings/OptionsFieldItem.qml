import QtQuick
import Quenzit

// A settings row whose subtitle shows one enumerated field by its member name; a tap opens the
// options dialog titled `dialogTitle`. A dismissal writes nothing.
ListItem {
    id: row

    property alias holders: field.registry
    property alias fieldName: field.field
    readonly property alias settingField: field
    property string dialogTitle: title
    property var options: []

    SettingField { id: field }

    subtitle: field.value === undefined || field.value === null ? "" : String(field.value)
    delegate: OptionsRowDelegate {
        title: row.dialogTitle
        options: row.options
        value: field.value === undefined ? null : field.value
        onChanged: chosen => chosen !== null && chosen !== undefined && field.write(chosen)
    }
}
