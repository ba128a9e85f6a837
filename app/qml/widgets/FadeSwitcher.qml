import QtQuick
import Quenzit

// Switches from one child to the next with a motion: a new child (another `child` component or
// another `childKey`) enters while the ones it replaces exit, each kept on screen until its own
// exit has played, so rapid changes stack every outgoing child to its end. Giving the same child
// and key again changes nothing. The first child shows at once, without motion.
//
// Each child sits in an entry whose `progress` runs 0 (absent) to 1 (present): entering along
// `inCurve`, exiting along `outCurve`; opacityAt, scaleAt and rotationAt (in turns) turn it into
// the look. Children are stacked, outgoing first, aligned by `alignment`.
Item {
    id: root

    property Component child: null
    property var childKey: undefined
    property var childProperties: ({})
    property int duration: 300
    property string inCurve: "linear"
    property string outCurve: "linear"
    property int alignment: Qt.AlignCenter
    // Fade-through: the look depends on whether the entry enters or exits, not only its progress.
    property var opacityAt: (progress, entering, raw) => Math.max(0, Math.min(1, progress))
    property var scaleAt: (progress, entering, raw) => 1
    property var rotationAt: (progress, entering, raw) => 0

    // The entries on screen, oldest first; the last is the current child's unless it is exiting.
    readonly property var entries: _entries
    readonly property int entryCount: _entries.length
    readonly property Item currentItem: _current ? _current.item : null

    property var _entries: []
    property Item _current: null
    property Component _shownComponent: null
    property var _shownKey: undefined
    property bool _ready: false

    implicitWidth: _implicit("implicitWidth")
    implicitHeight: _implicit("implicitHeight")

    function _implicit(name) {
        let size = 0
        for (const entry of _entries)
            size = Math.max(size, entry[name])
        return size
    }

    function _sameKey(a, b) {
        return a === b || (a !== a && b !== b)
    }

    function _update() {
        if (child === _shownComponent && _sameKey(childKey, _shownKey))
            return
        _shownComponent = child
        _shownKey = childKey
        if (_current) {
            _current.exit()
            _current = null
        }
        if (child) {
            const entry = entryComponent.createObject(root, { animate: _ready })
            entry.item = child.createObject(entry, childProperties || {})
            _current = entry
            _entries = _entries.concat([entry])
        }
    }

    // Changes of child and key made together count once.
    onChildChanged: if (_ready) Qt.callLater(_update)
    onChildKeyChanged: if (_ready) Qt.callLater(_update)
    Component.onCompleted: {
        _update()
        _ready = true
    }

    Component {
        id: entryComponent
        Item {
            id: entry
            property bool animate: true
            property Item item: null
            property bool entering: true
            readonly property real raw: controller.value
            readonly property real progress: Theme.curve(entering ? root.inCurve : root.outCurve, raw)

            implicitWidth: item ? item.implicitWidth : 0
            implicitHeight: item ? item.implicitHeight : 0
            // A child sizes itself; one without a size of its own takes the switcher's.
            width: implicitWidth > 0 ? implicitWidth : root.width
            height: implicitHeight > 0 ? implicitHeight : root.height
            x: (root.alignment & Qt.AlignLeft) ? 0
                : (root.alignment & Qt.AlignRight) ? root.width - width
                : (root.width - width) / 2
            y: (root.alignment & Qt.AlignTop) ? 0
                : (root.alignment & Qt.AlignBottom) ? root.height - height
                : (root.height - height) / 2
            opacity: root.opacityAt(progress, entering, raw)
            scale: root.scaleAt(progress, entering, raw)
            rotation: 360 * root.rotationAt(progress, entering, raw)

            onItemChanged: if (item) {
                item.width = Qt.binding(() => entry.width)
                item.height = Qt.binding(() => entry.height)
            }

            function exit() {
                entering = false
                controller.reverse()
            }

            AnimationController {
                id: controller
                duration: root.duration
                onFinished: status => {
                    if (status === "dismissed" && !entry.entering) {
                        root._entries = root._entries.filter(e => e !== entry)
                        entry.destroy()
                    }
                }
            }
            Component.onCompleted: {
                if (animate)
                    controller.forward()
                else
                    controller.set(1)
            }
        }
    }
}
