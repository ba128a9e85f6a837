import QtQuick
import Quenzit

// A settings row whose subtitle shows one text field; a tap opens the one-field dialog titled
// with the row's title, without suffix or reset value. Only the empty text is refused, with
// `emptyTip` naming the row; what is submitted is stored as typed.
ListItem {
    id: row

    property alias holders: field.registry
    property alias fieldName: field.field
    readonly property alias settingField: field
    readonly property string text: field.value === undefined || field.value === null ? "" : String(field.value)

    SettingField { id: field }

    subtitle: text
    delegate: InputRowDelegate {
        title: row.title
        value: row.text
        validator: typed => NetworkDnsRules.isRefusedText(typed) ? L10n.tr.format("emptyTip", row.title) : null
        onChanged: typed => typed !== null && typed !== undefined && field.write(typed)
    }
}
