import QtQuick

// The border of a field that shows no frame: it takes no space and draws nothing. Editors set
// it as a CommonTextField's `background`.
Item {
    implicitWidth: 0
    implicitHeight: 0
}
