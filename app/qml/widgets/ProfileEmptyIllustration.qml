import QtQuick
import Quenzit

// The empty state of profiles.
EmptyIllustration {
    asset: "profile.svg"
    backdrop: Theme.secondaryContainer
    points: 8
    innerRadiusRatio: 0.6
    pointRounding: 1.0
    valleyRounding: 0.0
    starRotation: 0
    squash: 1.0
}
