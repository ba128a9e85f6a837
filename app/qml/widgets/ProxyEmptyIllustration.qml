import QtQuick
import Quenzit

// The empty state of proxies.
EmptyIllustration {
    asset: "proxy.svg"
    backdrop: Theme.secondaryContainer
    points: 12
    innerRadiusRatio: 0.8
    pointRounding: 0.5
    valleyRounding: 0.4
    starRotation: 0
    squash: 0.6
}
