import QtQuick

// Greys its content out while `disabled`: every pixel becomes the grey of its luminance lifted by
// 30 of 255 (pure red turns grey 84), alpha kept. Only the look changes: input still reaches the
// content, and the content is never rebuilt, so it keeps its state across changes.
Item {
    id: root

    property bool disabled: false
    default property alias child: holder.data

    implicitWidth: holder.childrenRect.x + holder.childrenRect.width
    implicitHeight: holder.childrenRect.y + holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: root.disabled
        layer.effect: ShaderEffect {
            fragmentShader: Qt.resolvedUrl("shaders/disabled_mask.frag.qsb")
        }
    }
}
