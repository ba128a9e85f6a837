import QtQuick
import Quenzit

ListFieldItem {
    objectName: "FallbackItem"
    fieldName: "patchClashConfigProvider.dns.fallback"
    title: L10n.tr.text("fallback")
    subtitle: L10n.tr.text("fallbackDesc")
}
