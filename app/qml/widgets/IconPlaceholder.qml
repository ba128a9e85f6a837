import QtQuick
import Quenzit

// The picture shown while an icon has none: no text, still loading, or undecodable.
CommonIcon {
    name: "image"
}
