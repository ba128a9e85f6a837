import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "Icons"
    width: 400
    height: 400
    when: windowShown
    visible: true

    readonly property string embedded: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAbklEQVR4nGNgGPbg5wrV/8hYr9YIBVPNYFwWkGURSAOpFoDkiDacXAsIWkKKQfgsHhgLSA0KklPXqAUELSDXIFzqRy0g3QJ0SyixAKvhdLEABChNpngNR7aEHAuIMhxbcBFjAUmG47OIagYPGQAAF0UAlB0dlYgAAAAASUVORK5CYII="

    Component { id: iconComponent; CommonTargetIcon { width: 32; height: 32 } }
    Component { id: imageComponent; CommonImage { width: 32; height: 32 } }
    Component { id: errorComponent; Rectangle { objectName: "errorPicture"; color: "red" } }

    function findPlaceholder(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === "iconPlaceholder")
                return child
        }
        return null
    }

    function test_icon_texts_by_kind_data() {
        return [
            { tag: "empty", src: "", kind: "empty" },
            { tag: "local file", src: "file:///etc/passwd", kind: "refused" },
            { tag: "resource", src: "qrc:/qt/qml/Quenzit/qml/Main.qml", kind: "refused" },
            { tag: "web", src: "https://example.org/a.svg", kind: "network" },
            { tag: "payload", src: embedded, kind: "embedded" }
        ]
    }

    function test_icon_texts_by_kind(data) {
        compare(IconImages.kind(data.src), data.kind)
        // A web address would go to the network: the cache is tested in C++ against a local server.
        if (data.kind === "network")
            return
        const icon = createTemporaryObject(iconComponent, testCase, { src: data.src })
        compare(icon.kind, data.kind)
        const placeholder = findPlaceholder(icon)
        verify(placeholder)
        if (data.kind === "empty" || data.kind === "refused")
            verify(placeholder.visible)
        if (data.kind === "embedded")
            tryVerify(() => !placeholder.visible, Press.patience, "the payload decodes and replaces the placeholder")
    }

    function test_undecodable_payload_keeps_the_placeholder() {
        const icon = createTemporaryObject(iconComponent, testCase, { src: "data:image/png;base64,AAAAAAAA" })
        compare(icon.kind, "embedded")
        wait(100)
        verify(findPlaceholder(icon).visible)
    }

    function test_a_new_payload_replaces_the_picture_without_a_gap() {
        const icon = createTemporaryObject(iconComponent, testCase, { src: embedded })
        const placeholder = findPlaceholder(icon)
        tryVerify(() => !placeholder.visible, Press.patience)
        icon.src = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAGUlEQVR4nGMQTT3wnxLMMGrAqAGjBgwXAwCDLjkf0/tbtgAAAABJRU5ErkJggg=="
        verify(!placeholder.visible, "the old picture stays while the new one decodes")
        const before = findChild(icon, "embeddedPictures").front
        tryVerify(() => findChild(icon, "embeddedPictures").front !== before, Press.patience)
        verify(!placeholder.visible)
    }

    function test_svg_ending_is_exact() {
        verify(IconImages.isSvg("https://h/a.svg"))
        verify(!IconImages.isSvg("https://h/a.SVG"))
    }

    function test_undrawable_file_shows_the_error_picture() {
        const missing = createTemporaryObject(imageComponent, testCase,
            { file: "/nonexistent/icon.png", errorBuilder: errorComponent })
        tryVerify(() => missing.failed, Press.patience)
        // SVG text named as a bitmap is no bitmap.
        const named = createTemporaryObject(imageComponent, testCase,
            { file: ":/qt/qml/Quenzit/qml/assets/images/empty/data.svg", isSvg: false, errorBuilder: errorComponent })
        tryVerify(() => named.failed, Press.patience)
        const svg = createTemporaryObject(imageComponent, testCase,
            { file: ":/qt/qml/Quenzit/qml/assets/images/empty/data.svg", isSvg: true, errorBuilder: errorComponent })
        tryVerify(() => svg.ready, Press.patience)
    }
}
