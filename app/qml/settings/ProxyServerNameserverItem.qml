import QtQuick
import Quenzit

ListFieldItem {
    objectName: "ProxyServerNameserverItem"
    fieldName: "patchClashConfigProvider.dns.proxyServerNameserver"
    title: L10n.tr.text("proxyNameserver")
    subtitle: L10n.tr.text("proxyNameserverDesc")
}
