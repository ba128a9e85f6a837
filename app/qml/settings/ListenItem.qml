import QtQuick
import Quenzit

InputFieldItem {
    objectName: "ListenItem"
    fieldName: "patchClashConfigProvider.dns.listen"
    title: L10n.tr.text("listen")
}
