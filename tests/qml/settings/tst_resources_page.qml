import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "ResourcesPage"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: sandboxComponent; SettingsSandbox {} }
    Component { id: hostComponent; DialogHost { anchors.fill: parent; z: 10 } }
    Component { id: pageComponent; ResourcesPage { anchors.fill: parent } }

    property var sandbox: null
    property var host: null

    function init() {
        host = createTemporaryObject(hostComponent, testCase)
        sandbox = createTemporaryObject(sandboxComponent, testCase, { dialogHost: host })
    }

    function open() {
        const page = createTemporaryObject(pageComponent, testCase, { registry: sandbox.registry, host: host })
        waitForRendering(page)
        return page
    }

    function address(key) {
        return sandbox.registry.bind("patchClashConfigProvider.geoXUrl." + key).value
    }
    function setAddress(key, text) {
        sandbox.registry.bind("patchClashConfigProvider.geoXUrl." + key).write(text)
    }

    function chip(row, name) {
        const found = findChild(row, name)
        verify(found, name)
        return found
    }

    function openUrlDialog(row) {
        row.updateUrl()
        tryVerify(() => host.topDialog !== null)
        return host.topDialog
    }

    function typeUrl(dialog, text) {
        dialog.field.forceActiveFocus()
        dialog.field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const c of text)
            keyClick(c)
    }

    function test_four_rows_in_order_with_file_lines() {
        sandbox.writeHomeFile("GEOIP.dat", "x".repeat(1536))
        const page = open()
        compare(page.title, "Resources")
        const labels = []
        for (const label of ["GEOIP", "GEOSITE", "MMDB", "ASN"]) {
            const row = page.rowFor(label)
            verify(row, label)
            labels.push(row.item.label + " " + row.item.fileName)
        }
        compare(labels, ["GEOIP GEOIP.dat", "GEOSITE GEOSITE.dat", "MMDB GEOIP.metadb", "ASN ASN.mmdb"])

        const geoip = page.rowFor("GEOIP")
        verify(geoip.rowState.fileLine.indexOf("1.5KB  ·  ") === 0, geoip.rowState.fileLine)
        compare(chip(geoip, "addressText").text, address("geoip"))

        // A missing file: an empty line that keeps its height, and both chips.
        const asn = page.rowFor("ASN")
        compare(asn.rowState.fileLine, "")
        const line = chip(asn, "fileLine")
        verify(line.height > 0)
        verify(chip(asn, "editChip").visible)
        verify(chip(asn, "syncChip").visible)
    }

    function test_address_dialog_stores_only_valid_changed_addresses() {
        const page = open()
        const row = page.rowFor("GEOSITE")
        const standard = address("geosite")

        // At the default there is nothing to reset; unchanged stores and shows nothing.
        let dialog = openUrlDialog(row)
        compare(dialog.title, "GEOSITE")
        verify(!chip(dialog, "resetButton").visible)
        Press.press(testCase, () => chip(dialog, "submitButton"))
        tryVerify(() => host.topDialog === null)
        compare(address("geosite"), standard)

        // An empty field does not close the dialog.
        dialog = openUrlDialog(row)
        typeUrl(dialog, "")
        Press.press(testCase, () => chip(dialog, "submitButton"))
        wait(50)
        verify(host.topDialog === dialog)
        host.dismissTop()
        tryVerify(() => host.topDialog === null)

        const refused = ["ftp://", "gopher://example.com/geosite.dat", "example.com/geosite.dat"]
        for (const text of refused) {
            dialog = openUrlDialog(row)
            typeUrl(dialog, text)
            Press.press(testCase, () => chip(dialog, "submitButton"))
            tryVerify(() => host.topDialog !== null && host.topDialog !== dialog)
            compare(host.topDialog.title, "GEOSITE", text)
            compare(host.topDialog.message, "Invalid url")
            host.dismissTop()
            tryVerify(() => host.topDialog === null)
            compare(address("geosite"), standard, text)
        }

        dialog = openUrlDialog(row)
        typeUrl(dialog, "ftp://mirror.example.net/geosite.dat")
        Press.press(testCase, () => chip(dialog, "submitButton"))
        tryVerify(() => address("geosite") === "ftp://mirror.example.net/geosite.dat")
        compare(host.topDialog, null)
        compare(chip(row, "addressText").text, "ftp://mirror.example.net/geosite.dat")

        // Away from the default Reset is offered and stores the default explicitly.
        dialog = openUrlDialog(row)
        verify(chip(dialog, "resetButton").visible)
        Press.press(testCase, () => chip(dialog, "resetButton"))
        tryVerify(() => address("geosite") === standard)
    }

    function test_sync_busy_rows_errors_and_the_file_line_read_again() {
        const page = open()
        const mmdb = page.rowFor("MMDB")
        const asn = page.rowFor("ASN")
        compare(mmdb.rowState.fileLine, "")

        sandbox.holdGeoData(true)
        Press.press(testCase, () => chip(mmdb, "syncChip"))
        Press.press(testCase, () => chip(asn, "syncChip"))
        tryCompare(mmdb.rowState, "busy", true)
        compare(asn.rowState.busy, true, "two rows sync at once")
        compare(sandbox.heldGeoData(), 2)
        verify(!chip(mmdb, "syncChip").visible)
        verify(chip(mmdb, "syncProgress").visible)

        // The file appears meanwhile; the end of the sync reads it again.
        sandbox.writeHomeFile("GEOIP.metadb", "x".repeat(2048))
        sandbox.releaseGeoData()
        tryCompare(mmdb.rowState, "busy", false)
        verify(mmdb.rowState.fileLine.indexOf("2KB") === 0, mmdb.rowState.fileLine)
        verify(chip(mmdb, "syncChip").visible)
        compare(host.topDialog, null)

        // An error reply shows the guard's dialog with the text, and the line is read again.
        sandbox.holdGeoData(false)
        sandbox.scriptGeoData("download failed: 404")
        sandbox.writeHomeFile("GEOIP.metadb", "x".repeat(3072))
        Press.press(testCase, () => chip(mmdb, "syncChip"))
        tryVerify(() => host.topDialog !== null)
        verify(host.topDialog.message.indexOf("download failed: 404") >= 0, host.topDialog.message)
        compare(mmdb.rowState.busy, false)
        verify(mmdb.rowState.fileLine.indexOf("3KB") === 0, mmdb.rowState.fileLine)
        host.dismissTop()
        tryVerify(() => host.topDialog === null)

        // No reply is no success.
        sandbox.scriptGeoData(null)
        Press.press(testCase, () => chip(mmdb, "syncChip"))
        tryVerify(() => host.topDialog !== null)
        verify(host.topDialog.message.indexOf("did not respond") >= 0, host.topDialog.message)
    }
}
