import QtQuick
import Quenzit

// The DNS settings list: the override switch on its own, then the DNS options and the fallback
// filter. Every row stays enabled whatever the override or status switches say.
GeneratedListView {
    id: root

    property var holders: null
    property var host: null

    OverrideItem { holders: root.holders; host: root.host }
    GeneratedSection {
        objectName: "DnsOptions"
        title: L10n.tr.text("options")
        StatusItem { holders: root.holders; host: root.host }
        ListenItem { holders: root.holders; host: root.host }
        UseHostsItem { holders: root.holders; host: root.host }
        UseSystemHostsItem { holders: root.holders; host: root.host }
        IPv6Item { holders: root.holders; host: root.host }
        RespectRulesItem { holders: root.holders; host: root.host }
        PreferH3Item { holders: root.holders; host: root.host }
        DnsModeItem { holders: root.holders; host: root.host }
        FakeIpRangeItem { holders: root.holders; host: root.host }
        FakeIpFilterItem { holders: root.holders; host: root.host }
        DefaultNameserverItem { holders: root.holders; host: root.host }
        NameserverPolicyItem { holders: root.holders; host: root.host }
        NameserverItem { holders: root.holders; host: root.host }
        FallbackItem { holders: root.holders; host: root.host }
        ProxyServerNameserverItem { holders: root.holders; host: root.host }
    }
    GeneratedSection {
        objectName: "FallbackFilterOptions"
        title: L10n.tr.text("fallbackFilter")
        GeoipItem { holders: root.holders; host: root.host }
        GeoipCodeItem { holders: root.holders; host: root.host }
        GeositeItem { holders: root.holders; host: root.host }
        IpcidrItem { holders: root.holders; host: root.host }
        DomainItem { holders: root.holders; host: root.host }
    }
}
