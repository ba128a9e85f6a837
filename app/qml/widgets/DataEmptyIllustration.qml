import QtQuick
import Quenzit

// The empty state of other lists.
EmptyIllustration {
    asset: "data.svg"
    backdrop: Theme.secondaryContainer
    points: 3
    innerRadiusRatio: 1.0
    pointRounding: 0.3
    valleyRounding: 0.5
    starRotation: 0
    squash: 0.2
}
