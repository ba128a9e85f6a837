import QtQuick
import Quenzit

// Whether the app's DNS section replaces the profile's: the flag is stored as is, outside the
// DNS section, and nothing else changes with it.
SwitchFieldItem {
    objectName: "OverrideItem"
    fieldName: "overrideDnsProvider"
    title: L10n.tr.text("overrideDns")
    subtitle: L10n.tr.text("overrideDnsDesc")
}
