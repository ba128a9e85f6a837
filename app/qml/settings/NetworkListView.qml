import QtQuick
import Quenzit

// The network settings list: the system proxy with its bypass list, then TUN with its stack.
// Both sections are always listed and no row is hidden or disabled; the VPN rows belong to the
// dashboard's VPN sheet only.
GeneratedListView {
    id: root

    property var holders: null
    property var host: null

    GeneratedSection {
        objectName: "systemSection"
        title: L10n.tr.text("system")
        isFirst: true
        SystemProxyItem { holders: root.holders; host: root.host }
        BypassDomainItem { holders: root.holders; host: root.host }
    }
    GeneratedSection {
        objectName: "optionsSection"
        title: L10n.tr.text("options")
        TUNItem { holders: root.holders; host: root.host }
        TunStackItem { holders: root.holders; host: root.host }
    }
}
