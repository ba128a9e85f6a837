import QtQuick
import Quenzit

// The frame of content opened by Sheets: on a page, the full app bar with the navigator's back
// button; on a side sheet, a centred 56 header; on a bottom sheet, a drag handle over a 48
// header (floating over the body with `floatingHeader`: over a blur of the rows beneath it and
// a fill that turns translucent once the body has scrolled past 6), clipped to 28 top corners. In a sheet, the root page has a close button (the only
// action at the end when there are no `actions`, else the leading button); deeper pages of a
// nested navigator have a back button running `onBack` or popping. `actions` are
// [{ icon, onPressed }]. Children are the body.
Item {
    id: root

    default property alias body: bodyHolder.data
    property string title
    property bool floatingHeader: false
    property var actions: []
    property var onBack: null

    readonly property QtObject provider: _lookup.found
    readonly property string presentation: provider ? provider.sheetType : "page"
    readonly property bool _navigatorDeep: _navigator.found !== null && _navigator.found.depth > 1
    readonly property bool atRoot: !provider || typeof provider.nestedPop !== "function" || !_navigatorDeep
    readonly property bool closeTrailing: presentation !== "page" && atRoot && actions.length === 0
    readonly property color backgroundColor: presentation === "bottomSheet" ? Theme.surfaceContainerLow : Theme.surface
    property bool scrolled: false

    readonly property InheritedLookup _lookup: InheritedLookup {
        context: root
        marker: "sheetProvider"
    }
    readonly property InheritedLookup _navigator: InheritedLookup {
        context: root
        marker: "baseNavigator"
    }

    function _close() { ContextShortcuts.safeNestedPop(root, null) }
    function _back() {
        if (typeof onBack === "function")
            onBack()
        else if (_navigator.found)
            _navigator.found.popPage()
    }

    // The scroll offset of the body's first flickable drives `scrolled`.
    function reportScrollOffset(offset) { scrolled = offset > 6 }

    Component {
        id: headerButton
        CommonIconButton {
            objectName: root.presentation === "page" ? "pageBack" : (root.atRoot ? "sheetClose" : "sheetBack")
            iconName: root.presentation === "page" || !root.atRoot ? "arrow_back" : "close"
            onClicked: root.presentation === "page" || !root.atRoot ? root._back() : root._close()
        }
    }

    Component {
        id: header
        Rectangle {
            objectName: "sheetHeader"
            readonly property bool isBottom: root.presentation === "bottomSheet"
            color: isBottom ? "transparent" : root.backgroundColor
            implicitHeight: isBottom ? 48 : 56

            Loader {
                id: leading
                objectName: "sheetLeading"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                active: root.presentation === "page" ? root._navigatorDeep : !root.closeTrailing
                sourceComponent: headerButton
            }
            Text {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 2 * Math.max(leading.width, trailing.width) - 16)
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                font: parent.isBottom ? Theme.adjustSize(Theme.titleLarge, -4) : Theme.titleLarge
                // Shrinks to fit a narrow header before it is cut, as the page bar's title does.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.textSize(14)
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            GenActions {
                id: trailing
                objectName: "sheetActions"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: root.actions
                    CommonIconButton {
                        required property var modelData
                        iconName: modelData.icon
                        onClicked: if (modelData.onPressed) modelData.onPressed()
                    }
                }
                Loader {
                    active: root.closeTrailing
                    visible: active
                    sourceComponent: headerButton
                }
            }
        }
    }

    // Page and side sheet: a scaffold with the header as its app bar.
    Loader {
        id: pageLoader
        anchors.fill: parent
        active: root.presentation !== "bottomSheet"
        sourceComponent: CommonScaffold {
            appBar: header
            isLoading: false
        }
    }

    // Bottom sheet: handle, header and body, clipped to 28 top corners. The clip is a layer a
    // radius taller than the sheet, rounded at every corner: its bottom corners fall outside.
    RoundedBox {
        id: bottomFrame
        visible: root.presentation === "bottomSheet"
        anchors.fill: parent
        color: "transparent"
        topLeftRadius: 28
        topRightRadius: 28
        bottomLeftRadius: 0
        bottomRightRadius: 0
        clip: true

        Item {
            id: roundedTop
            objectName: "bottomSheetClip"
            width: parent.width
            height: parent.height + 28
            layer.enabled: bottomFrame.visible
            layer.effect: ShaderEffect {
                // The effect takes the size of the layer it draws.
                readonly property size boxSize: Qt.size(width, height)
                readonly property real radius: 28
                fragmentShader: Qt.resolvedUrl("shaders/rounded_clip.frag.qsb")
            }

            Column {
                id: bottomHeader
                z: 1
                width: parent.width
                topPadding: 6
                bottomPadding: 6
                Rectangle {
                    objectName: "dragHandle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 28
                    height: 4
                    radius: 2
                    color: Theme.onSurfaceVariant
                }
                Loader {
                    x: 4
                    width: parent.width - 8
                    active: root.presentation === "bottomSheet"
                    sourceComponent: header
                }
            }
            Item {
                id: bottomBody
                anchors.top: root.floatingHeader ? parent.top : bottomHeader.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 28 + Qt.inputMethod.keyboardRectangle.height
            }
            // A floating header lies over the rows scrolled beneath it: they show through its
            // fill only blurred, never sharp behind the title. Unscrolled, the fill is opaque
            // and nothing is blurred.
            BackdropBlur {
                objectName: "floatingHeaderBlur"
                z: 0.5
                visible: root.floatingHeader && root.scrolled
                anchors.fill: bottomHeader
                source: visible ? bottomBody : null
                sourceRect: Qt.rect(0, 0, width, height)
                sigma: 12
            }
            Rectangle {
                objectName: "floatingHeaderFill"
                z: 0.5
                visible: root.floatingHeader
                anchors.fill: bottomHeader
                color: root.backgroundColor
                opacity: root.scrolled ? 153 / 255 : 1
            }
        }
    }

    Item {
        id: bodyHolder
        parent: root.presentation === "bottomSheet" ? bottomBody : (pageLoader.item ? pageLoader.item.bodyItem : root)
        anchors.fill: parent
        property var _watched: []
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) {
                const child = children[i]
                if (child.contentY === undefined || _watched.indexOf(child) >= 0)
                    continue
                _watched.push(child)
                child.contentYChanged.connect(() => root.reportScrollOffset(child.contentY))
            }
        }
    }

    implicitHeight: presentation === "bottomSheet" && bodyHolder.children.length > 0
        ? bottomHeader.height + bodyHolder.children[0].implicitHeight : 0
}
