import QtQuick
import Quenzit

SceneFrame {
    id: scene
    heading: "Icons and pictures"
    property var host: null

    readonly property string embedded: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAbklEQVR4nGNgGPbg5wrV/8hYr9YIBVPNYFwWkGURSAOpFoDkiDacXAsIWkKKQfgsHhgLSA0KklPXqAUELSDXIFzqRy0g3QJ0SyixAKvhdLEABChNpngNR7aEHAuIMhxbcBFjAUmG47OIagYPGQAAF0UAlB0dlYgAAAAASUVORK5CYII="

    Section {
        width: parent.width
        title: "CommonTargetIcon: empty, Base64 in memory, a local file (refused), a broken payload"
        Row {
            spacing: 24
            Repeater {
                model: [
                    { src: "", label: "empty" },
                    { src: scene.embedded, label: "Base64" },
                    { src: "file:///etc/hostname", label: "file: refused" },
                    { src: "data:image/png;base64,AAAA", label: "undecodable" }
                ]
                Column {
                    required property var modelData
                    spacing: 6
                    CommonTargetIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 40
                        height: 40
                        src: modelData.src
                    }
                    Text {
                        text: modelData.label
                        font: Theme.bodySmall
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "CommonImage: an SVG file, the same file named as a bitmap, a missing file with its error picture"
        Row {
            spacing: 24
            CommonImage {
                width: 96
                height: 96
                file: ":/qt/qml/Quenzit/qml/assets/images/empty/data.svg"
                isSvg: true
            }
            CommonImage {
                width: 96
                height: 96
                file: ":/qt/qml/Quenzit/qml/assets/images/empty/data.svg"
                isSvg: false
                errorBuilder: Component { Rectangle { color: Theme.errorContainer; radius: 8
                        IconPlaceholder { anchors.centerIn: parent; size: 40 } } }
            }
            CommonImage {
                width: 96
                height: 96
                file: "/nonexistent/icon.png"
                errorBuilder: Component { IconPlaceholder { size: 48 } }
            }
        }
    }
}
