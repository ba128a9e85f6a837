import QtQuick
import Quenzit

SwitchFieldItem {
    objectName: "GeoipItem"
    fieldName: "patchClashConfigProvider.dns.fallbackFilter.geoip"
    title: "Geoip"
}
