import QtQuick
import Quenzit

SceneFrame {
    heading: "Donut chart and loading"

    Section {
        width: parent.width
        title: "DonutChart: 0 and 0; 0 beside 10^9; four shares; too small for a ring"
        Row {
            spacing: 24
            DonutChart {
                width: 120; height: 120
                chartData: [{ value: 0, color: Theme.primary }, { value: 0, color: Theme.tertiary }]
            }
            DonutChart {
                width: 120; height: 120
                chartData: [{ value: 0, color: Theme.primary }, { value: 1e9, color: Theme.secondary }]
            }
            DonutChart {
                width: 120; height: 120
                chartData: [{ value: 5e6, color: Theme.primary }, { value: 2e5, color: Theme.secondary },
                    { value: 4e7, color: Theme.tertiary }, { value: 3e3, color: Theme.error }]
            }
            DonutChart {
                width: 16; height: 16
                chartData: [{ value: 1, color: Theme.primary }]
            }
        }
    }

    Section {
        width: parent.width
        title: "CommonCircleLoading: unbounded, 48 wide, 80 × 40"
        Row {
            spacing: 24
            CommonCircleLoading {}
            CommonCircleLoading { maxWidth: 48 }
            CommonCircleLoading { maxWidth: 80; maxHeight: 40 }
        }
    }
}
