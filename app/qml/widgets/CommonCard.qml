import QtQuick
import QtQuick.Templates as T
import Quenzit

// The app's tappable surface. `type` "plain" (outlined) or "filled"; `tapAction` is the tap
// action: without one the card itself is inert (no taps, hover, focus or press look, so it never
// takes the active border) while the switches, fields and buttons it holds stay usable. `info` adds an InfoHeader above the content, which shrinks first
// when the card is too low. The default shape has corners of `radius` (14); a given `shape`
// ({ topLeft, topRight, bottomRight, bottomLeft, border }, missing corners square, border false
// for none) replaces it, radius and all. `enterAnimated` plays the fade-and-scale entrance once.
T.Button {
    id: root

    default property alias child: holder.data
    property string type: "plain"
    property var tapAction: null
    property bool isSelected: false
    property bool isInvalid: false
    property Info info: null
    property real radius: 14
    property var shape: null
    property bool enterAnimated: false

    readonly property bool tappable: enabled && tapAction !== null && tapAction !== undefined
    readonly property bool active: tappable && (hovered || visualFocus || down)
    readonly property var cardStyle: CardRules.cardStyle(type, isSelected, isInvalid, active)
    readonly property color backgroundColor: _color(cardStyle.background)
    readonly property color foregroundColor: _color(cardStyle.foreground)
    readonly property color iconColor: _color(cardStyle.icon)
    readonly property color borderColor: cardStyle.border ? _color(cardStyle.border) : "transparent"
    readonly property bool hasBorder: cardStyle.border !== null && cardStyle.border !== undefined
        && !(shape && shape.border === false)
    readonly property alias header: header

    function _color(entry) { return Theme.withAlpha(Theme[entry.role], entry.alpha) }
    function _corner(name) {
        if (!shape)
            return radius
        return shape[name] === undefined ? 0 : shape[name]
    }

    // Not `enabled`: a disabled item disables everything inside it.
    hoverEnabled: tappable
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    padding: 0
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    onClicked: if (tapAction) tapAction()

    AnimationController {
        id: enter
        duration: 300
        value: root.enterAnimated ? 0 : 1
    }
    Component.onCompleted: if (enterAnimated) enter.forward()
    opacity: Math.max(0, Math.min(1, Theme.curve("easeInOut", enter.value) / 0.3))
    scale: 0.7 + 0.3 * Theme.curve("decelerate", Theme.curve("easeInOut", enter.value))

    background: RoundedBox {
        topLeftRadius: root._corner("topLeft")
        topRightRadius: root._corner("topRight")
        bottomRightRadius: root._corner("bottomRight")
        bottomLeftRadius: root._corner("bottomLeft")
        color: root.backgroundColor
        borderColor: root.hasBorder ? root.borderColor : "transparent"
        borderWidth: root.hasBorder ? 1 : 0

        StateLayer {
            radius: Math.min(parent.topLeftRadius, width / 2, height / 2)
            tint: root.foregroundColor
            hovered: root.tappable && root.hovered
            pressed: root.tappable && root.down
        }
    }

    contentItem: Item {
        implicitWidth: Math.max(header.visible ? header.implicitWidth : 0, holder.implicitWidth)
        implicitHeight: (header.visible ? header.implicitHeight : 0) + holder.implicitHeight
        clip: true

        // Built only for a card with an info: most cards (a list's rows) have none, and the
        // header's row, label and tooltip would be made for each of them.
        Loader {
            id: header
            active: root.info !== null
            visible: active
            width: parent.width
            sourceComponent: InfoHeader {
                info: root.info
                padding: ({ left: Theme.mAp(16), top: Theme.mAp(16), right: Theme.mAp(16), bottom: 0 })
            }
        }
        Item {
            id: holder
            y: header.visible ? header.height : 0
            width: parent.width
            height: Math.max(0, parent.height - y)
            implicitWidth: childrenRect.x + childrenRect.width
            implicitHeight: childrenRect.y + childrenRect.height
        }
    }
}
