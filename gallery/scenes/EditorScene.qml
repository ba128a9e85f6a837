import QtQuick
import Quenzit

// The code editor on a fixture profile with the find panel open on "proxies".
EditorPage {
    id: page
    title: "Fixture profile"
    titleEditable: true
    supportRemoteDownload: true
    languages: ["yaml"]
    saveCallback: (context, title, text) => {}
    content: "# A small profile\nmixed-port: 7890\nallow-lan: false\nmode: rule\nlog-level: info\n"
        + "dns:\n  enable: true\n  nameserver:\n    - 223.5.5.5\n    - \"tls://1.1.1.1\"\n"
        + "proxies:\n- name: \"HK 01\"\n  type: ss\n  server: hk.example.com\n  port: 8388\n  cipher: aes-128-gcm\n"
        + "- name: \"JP 02\"\n  type: vmess\n  server: jp.example.com\n  port: 443\n  tls: true\n"
        + "proxy-groups:\n- name: Auto\n  type: url-test\n  proxies: [\"HK 01\", \"JP 02\"]\n  interval: 300\n"
        + "rules:\n  - DOMAIN-SUFFIX,example.com,Auto\n  - MATCH,DIRECT\n"
    Component.onCompleted: {
        page.openFind()
        page.findController.searchText = "proxies"
    }
}
