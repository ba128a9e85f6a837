import QtQuick
import Quenzit

SwitchFieldItem {
    objectName: "IPv6Item"
    fieldName: "patchClashConfigProvider.dns.ipv6"
    title: "IPv6"
}
