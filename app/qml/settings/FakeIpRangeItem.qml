import QtQuick
import Quenzit

InputFieldItem {
    objectName: "FakeIpRangeItem"
    fieldName: "patchClashConfigProvider.dns.fakeIpRange"
    title: L10n.tr.text("fakeipRange")
}
