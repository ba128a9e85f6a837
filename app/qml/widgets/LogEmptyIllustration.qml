import QtQuick
import Quenzit

// The empty state of logs.
EmptyIllustration {
    asset: "log.svg"
    backdrop: Theme.primaryContainer
    points: 5
    innerRadiusRatio: 0.8
    pointRounding: 0.7
    valleyRounding: 0.1
    starRotation: 0
    squash: 0.5
}
