import QtQuick

// The app's one background blur: Gaussian, deviation 5 on both axes, edges clamped. Side-sheet
// barriers and the common dialogs show it over what lies behind them (`source`). Two passes of a
// shader compiled with the app, across then down: nothing is generated or compiled at run time.
Item {
    id: root

    property Item source: null

    // The textures hold device pixels: one texel is a pixel over the screen's ratio.
    readonly property real _pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    ShaderEffectSource {
        id: captured
        anchors.fill: parent
        sourceItem: root.source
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
        property Item source: captured
        readonly property vector2d texelStep: Qt.vector2d(1 / Math.max(1, width * root._pixelRatio), 0)
        fragmentShader: Qt.resolvedUrl("../widgets/shaders/backdrop_blur.frag.qsb")
    }
    ShaderEffect {
        anchors.fill: parent
        property Item source: across
        readonly property vector2d texelStep: Qt.vector2d(0, 1 / Math.max(1, height * root._pixelRatio))
        fragmentShader: across.fragmentShader
    }
}
