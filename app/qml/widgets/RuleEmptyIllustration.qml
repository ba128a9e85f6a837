import QtQuick
import Quenzit

// The empty state of rules.
EmptyIllustration {
    asset: "rule.svg"
    backdrop: Theme.secondaryContainer
    points: 7
    innerRadiusRatio: 0.3
    pointRounding: 0.9
    valleyRounding: 0.1
    starRotation: 0
    squash: 0.0
}
