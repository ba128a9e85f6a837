import QtQuick
import Quenzit

InputFieldItem {
    objectName: "GeoipCodeItem"
    fieldName: "patchClashConfigProvider.dns.fallbackFilter.geoipCode"
    title: L10n.tr.text("geoipCode")
}
