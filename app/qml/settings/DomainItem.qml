import QtQuick
import Quenzit

ListFieldItem {
    objectName: "DomainItem"
    fieldName: "patchClashConfigProvider.dns.fallbackFilter.domain"
    title: L10n.tr.text("domain")
}
