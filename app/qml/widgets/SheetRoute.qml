import QtQuick
import Quenzit

// One open sheet: a modal side sheet sliding in from the right (300 ms in, 200 ms out, along
// standard decelerate; OverlayRules.sideSheetX) or a bottom sheet rising from the bottom, over
// a barrier that darkens to black 0x8A along ease and, with `filter`, blurs `backdrop`. A tap
// on the barrier, Escape, the back key or popPage(value) closes it; `closedCallback` hears the
// value (null when dismissed). Content closes it through ContextShortcuts.safeNestedPop(item,
// value).
FocusScope {
    id: route

    readonly property bool sheetRoute: true

    property string kind: "sideSheet"
    property Item backdrop: null
    property bool filter: true
    property real maxWidth: 360
    property bool isScrollControlled: false
    property color backgroundColor: kind === "bottomSheet" ? Theme.surfaceContainerLow : Theme.surface
    // What the sheet shows: made by the sheet, in its place, from `contentComponent` with
    // `contentProperties` once the sheet is complete; null when it could not be made.
    property Component contentComponent: null
    property var contentProperties: ({})
    readonly property Item content: provider.contentItem
    property var closedCallback: null
    readonly property bool closing: _closing
    readonly property real progress: controller.value
    // The barrier's semantics clip: edge insets whose bottom is the sheet's height.
    property var barrierSemanticsClip: ({ left: 0, top: 0, right: 0, bottom: 0 })

    property bool _closing: false
    property var _result: null

    // Named as a navigator's pop, so content closes the sheet with a value through
    // ContextShortcuts.safeNestedPop.
    function popPage(value) {
        if (_closing)
            return
        _closing = true
        _result = value === undefined ? null : value
        controller.reverse()
    }
    // A back request (Escape, a tap on the barrier): content with handleSheetBack() decides
    // itself whether the sheet closes; other content closes with nothing.
    function dismiss() {
        if (content && typeof content.handleSheetBack === "function" && !_closing)
            content.handleSheetBack()
        else
            popPage(null)
    }

    // Stores new insets; false when they equal the stored ones.
    function _didChangeBarrierSemanticsClip(insets) {
        const old = barrierSemanticsClip
        if (old.left === insets.left && old.top === insets.top && old.right === insets.right
                && old.bottom === insets.bottom)
            return false
        barrierSemanticsClip = insets
        return true
    }

    AnimationController {
        id: controller
        duration: 300
        reverseDuration: 200
        onFinished: status => {
            if (status === "dismissed" && route._closing && route.closedCallback) {
                const closed = route.closedCallback
                route.closedCallback = null
                closed(route._result)
            }
        }
    }
    Component.onCompleted: {
        controller.forward()
        forceActiveFocus()
    }
    // A back request: the content decides (see dismiss()).
    Keys.onEscapePressed: dismiss()
    Keys.onBackPressed: dismiss()

    Loader {
        anchors.fill: parent
        active: route.filter && route.backdrop !== null
        opacity: Math.min(1, route.progress)
        sourceComponent: CommonFilter { source: route.backdrop }
    }

    Rectangle {
        objectName: "sheetBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, OverlayRules.sideSheetBarrierAlpha(route.progress) / 255)
        Accessible.role: Accessible.Button
        Accessible.name: "Dismiss"
        Accessible.onPressAction: route.dismiss()
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            // As the dialogs' barrier: nothing under it stays hovered.
            hoverEnabled: true
            onClicked: route.dismiss()
            onWheel: wheel => wheel.accepted = true
        }
    }

    // The sheet surface; content fills it.
    RoundedBox {
        id: sheet
        objectName: "sheetSurface"
        readonly property bool side: route.kind === "sideSheet"
        clip: true
        color: route.backgroundColor
        topLeftRadius: side ? 0 : 28
        topRightRadius: side ? 0 : 28
        bottomLeftRadius: 0
        bottomRightRadius: 0
        width: side ? Math.min(route.maxWidth, route.width) : route.width
        height: side ? route.height
            : (route.isScrollControlled ? route.height : Math.min(route.height * 9 / 16,
                   route.content ? Math.max(route.content.implicitHeight, 1) : route.height * 9 / 16))
        x: side ? OverlayRules.sideSheetX(route.width, width, route.progress) : 0
        y: side ? 0 : route.height - height * Theme.curve("decelerate", route.progress)
            - Qt.inputMethod.keyboardRectangle.height
        Accessible.role: Accessible.Dialog
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        onHeightChanged: route._didChangeBarrierSemanticsClip({ left: 0, top: 0, right: 0, bottom: height })

        SheetProvider {
            id: provider
            anchors.fill: parent
            focus: true
            sheetType: route.kind
            content: route.contentComponent
            contentProperties: route.contentProperties
        }
    }
}
