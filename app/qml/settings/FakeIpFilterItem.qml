import QtQuick
import Quenzit

ListFieldItem {
    objectName: "FakeIpFilterItem"
    fieldName: "patchClashConfigProvider.dns.fakeIpFilter"
    title: L10n.tr.text("fakeipFilter")
}
