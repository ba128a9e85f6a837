import QtQuick

// A Gaussian blur of part of another item, drawn where this item lies: what a translucent bar
// floating over scrolled content shows through its fill. `sourceRect` is the part of `source`
// (in its own coordinates) that lies under this item; `sigma` is the deviation in pixels.
// The blur shader spreads over 5 texels; the part is captured at 5/sigma of its size, so those
// texels span sigma pixels of the screen, and two passes (across, then down) blur it.
Item {
    id: root

    property Item source: null
    property rect sourceRect: Qt.rect(0, 0, width, height)
    property real sigma: 12

    readonly property real _pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property size _textureSize: Qt.size(Math.max(1, Math.ceil(width * _pixelRatio * 5 / sigma)),
                                                 Math.max(1, Math.ceil(height * _pixelRatio * 5 / sigma)))

    ShaderEffectSource {
        id: captured
        anchors.fill: parent
        sourceItem: root.source
        sourceRect: root.sourceRect
        textureSize: root._textureSize
        wrapMode: ShaderEffectSource.ClampToEdge
        visible: false
        smooth: true
    }
    ShaderEffect {
        id: across
        anchors.fill: parent
        visible: false
        blending: false
        layer.enabled: true
        layer.smooth: true
        layer.textureSize: root._textureSize
        property Item source: captured
        readonly property vector2d texelStep: Qt.vector2d(1 / root._textureSize.width, 0)
        fragmentShader: Qt.resolvedUrl("shaders/backdrop_blur.frag.qsb")
    }
    ShaderEffect {
        objectName: "backdropBlurResult"
        anchors.fill: parent
        property Item source: across
        readonly property vector2d texelStep: Qt.vector2d(0, 1 / root._textureSize.height)
        fragmentShader: across.fragmentShader
    }
}
