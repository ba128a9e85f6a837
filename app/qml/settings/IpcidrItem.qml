import QtQuick
import Quenzit

ListFieldItem {
    objectName: "IpcidrItem"
    fieldName: "patchClashConfigProvider.dns.fallbackFilter.ipcidr"
    title: L10n.tr.text("ipcidr")
}
