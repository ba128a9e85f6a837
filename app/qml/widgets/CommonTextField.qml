import QtQuick
import QtQuick.Templates as T
import Quenzit

// The shared text field: outlined, with a label that sits inside while the field is empty and
// unfocused and rides on the outline otherwise. `background: NoInputBorder {}` gives the
// borderless form the editors use.
T.TextField {
    id: control

    property string labelText
    // What the label rides on while floating: the colour behind the field.
    property color labelBackground: Theme.surface
    readonly property bool _floating: activeFocus || text.length > 0 || preeditText.length > 0

    implicitWidth: Math.max(200, implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight > 0 ? 56 + topInset : 0,
                             contentHeight + topPadding + bottomPadding)
    // A border that takes no space (NoInputBorder) leaves no padding for itself either.
    readonly property bool _bordered: implicitBackgroundHeight > 0
    // The floating label rides on the outline, half of it above: the field keeps that half inside
    // its own box, above the outline, so that no clip around the field (a dialog's scrolling
    // content, a list) cuts it off, at any text scale. Reserved whether or not the label floats,
    // so that focusing the field moves nothing.
    readonly property real _labelRoom: _bordered && labelText.length > 0 ? Math.ceil(floatingLabel.implicitHeight / 2) : 0
    topInset: _labelRoom
    leftPadding: _bordered ? 16 : 0
    rightPadding: leftPadding
    topPadding: (_bordered ? 16 : 4) + _labelRoom
    bottomPadding: _bordered ? 16 : 4
    font: Theme.bodyLarge
    color: enabled ? Theme.onSurface : Theme.withAlpha(Theme.onSurface, 97)
    selectionColor: Theme.withAlpha(Theme.primary, 97)
    selectedTextColor: Theme.onSurface
    placeholderTextColor: Theme.onSurfaceVariant
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true

    background: RoundedBox {
        implicitWidth: 200
        implicitHeight: 56
        radius: Theme.shape.extraSmall
        color: "transparent"
        borderColor: control.activeFocus ? Theme.primary : Theme.outline
        borderWidth: control.activeFocus ? 2 : 1

        // The label rides on the outline on a patch of the surface behind the field.
        Rectangle {
            objectName: "floatingLabel"
            visible: control.labelText.length > 0 && control._floating
            x: 12
            y: -height / 2
            width: floatingLabel.implicitWidth + 8
            height: floatingLabel.implicitHeight
            color: control.labelBackground
            Text {
                id: floatingLabel
                anchors.centerIn: parent
                text: control.labelText
                font: Theme.bodySmall
                color: control.activeFocus ? Theme.primary : Theme.onSurfaceVariant
            }
        }
    }

    Text {
        objectName: "placeholder"
        visible: control.placeholderText.length > 0 && control.text.length === 0
                 && control.preeditText.length === 0 && (control.labelText.length === 0 || control.activeFocus)
        x: control.leftPadding
        y: control.topPadding
        // The text's own area (a text field has no availableWidth): a right-aligned field's hint
        // sits at its right edge, where the text will stand.
        width: Math.max(0, control.width - control.leftPadding - control.rightPadding)
        height: Math.max(0, control.height - control.topPadding - control.bottomPadding)
        horizontalAlignment: control.effectiveHorizontalAlignment
        verticalAlignment: control.verticalAlignment
        text: control.placeholderText
        font: control.font
        // A hint longer than a narrow field shrinks to fit it (to seven tenths of the field's
        // size) before it is cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.max(1, Math.floor(control.font.pixelSize * 0.7))
        color: control.placeholderTextColor
        elide: Text.ElideRight
    }

    Text {
        visible: control.labelText.length > 0 && !control._floating
        x: control.leftPadding
        // In the middle of the outline, below the room kept for the floating label.
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: control.topInset / 2
        text: control.labelText
        font: Theme.bodyLarge
        color: Theme.onSurfaceVariant
    }
}
