import QtQuick
import Quenzit

ListFieldItem {
    objectName: "GeositeItem"
    fieldName: "patchClashConfigProvider.dns.fallbackFilter.geosite"
    title: "Geosite"
}
