import QtQuick
import Quenzit

// The picture shown while an icon has none: no text, still loading, or undecodable. Icons stand
// for proxy groups, so the stand-in is a stack of servers rather than a generic picture frame.
CommonIcon {
    objectName: "iconPlaceholder"
    name: "dns"
}
