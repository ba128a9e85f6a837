import QtQuick
import Quenzit

OptionsFieldItem {
    objectName: "DnsModeItem"
    fieldName: "patchClashConfigProvider.dns.enhancedMode"
    title: L10n.tr.text("dnsMode")
    options: NetworkDnsRules.dnsModeOptions
}
