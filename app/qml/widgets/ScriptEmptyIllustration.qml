import QtQuick
import Quenzit

// The empty state of scripts.
EmptyIllustration {
    asset: "script.svg"
    backdrop: Theme.secondaryContainer
    points: 3
    innerRadiusRatio: 0.6
    pointRounding: 0.6
    valleyRounding: 0.2
    starRotation: 0
    squash: 0.1
}
