import QtQuick
import Quenzit

// An empty-state drawing on a star backdrop; the box takes the drawing's size. A missing asset
// shows the error icon in the drawing's place, the backdrop still behind it.
Item {
    id: root

    property string asset
    property color backdrop: Theme.secondaryContainer
    property real points: 5
    property real innerRadiusRatio: 0.8
    property real pointRounding: 0
    property real valleyRounding: 0
    property real starRotation: 0
    property real squash: 0
    readonly property alias drawing: svg

    implicitWidth: svg.implicitWidth
    implicitHeight: svg.implicitHeight

    StarShape {
        anchors.fill: parent
        color: root.backdrop
        points: root.points
        innerRadiusRatio: root.innerRadiusRatio
        pointRounding: root.pointRounding
        valleyRounding: root.valleyRounding
        starRotation: root.starRotation
        squash: root.squash
    }
    ThemeAwareSvg {
        id: svg
        anchors.fill: parent
        source: root.asset.length > 0 ? Qt.resolvedUrl("../assets/images/empty/" + root.asset) : ""
        secondaryContainer: Theme.secondaryContainer
        primary: Theme.primary
        surface: Theme.surface
        outlineVariant: Theme.outlineVariant
    }
    CommonIcon {
        objectName: "errorIcon"
        anchors.centerIn: parent
        visible: svg.status === "error"
        name: "error"
        color: Theme.error
    }
}
