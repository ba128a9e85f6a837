import QtQuick
import Quenzit

// A settings row with a switch over one boolean field; toggling it or tapping the row writes the
// negation of the shown value.
ListItem {
    id: row

    property alias holders: field.registry
    property alias fieldName: field.field
    readonly property alias settingField: field

    SettingField { id: field }

    delegate: SwitchRowDelegate {
        value: field.value === true
        onChanged: next => field.write(next)
    }
}
