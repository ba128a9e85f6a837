import QtQuick
import Quenzit

// Shares of a whole as round-capped arcs with even gaps. `chartData` is a list of { value, color };
// assigning a new list animates over `duration` from the previous list (the previous target,
// not the frame on screen) in log space. Lists of different lengths jump to the new shares.
Item {
    id: root

    property var chartData: []
    property int duration: 300
    property real progress: 1
    readonly property alias painter: painter

    property var _previous: chartData
    property var _oldData: chartData

    onChartDataChanged: {
        _oldData = _previous
        _previous = chartData
        run.restart()
    }

    NumberAnimation {
        id: run
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: root.duration
    }

    DonutChartPainter {
        id: painter
        anchors.fill: parent
        oldData: root._oldData
        newData: root.chartData
        progress: root.progress
        stroke: Theme.ap(10)
    }
}
