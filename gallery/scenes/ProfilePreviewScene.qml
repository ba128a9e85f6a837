import QtQuick
import Quenzit

// The read-only preview of a profile's generated configuration.
PreviewProfilePage {
    title: "Work"
    model: QtObject {
        property var content: "mixed-port: 7890\nallow-lan: false\nmode: rule\nlog-level: info\n"
            + "proxies:\n  - name: HK 01\n    type: ss\n    server: hk.example.com\n    port: 443\n"
            + "proxy-groups:\n  - name: Proxy\n    type: select\n    proxies:\n      - HK 01\n"
            + "rules:\n  - DOMAIN-SUFFIX,example.org,Proxy\n  - MATCH,DIRECT\n"
        function start() {}
    }
}
