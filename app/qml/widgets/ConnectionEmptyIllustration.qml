import QtQuick
import Quenzit

// The empty state of connections.
EmptyIllustration {
    asset: "connection.svg"
    backdrop: Theme.secondaryContainer
    points: 4
    innerRadiusRatio: 0.1
    pointRounding: 1.0
    valleyRounding: 0.0
    starRotation: 45
    squash: 1.0
}
