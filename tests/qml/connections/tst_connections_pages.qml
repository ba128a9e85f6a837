import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "ConnectionsPages"
    width: 800
    height: 600
    visible: true
    when: windowShown

    function record(id, ip, host, process, chains) {
        return {
            id: id, upload: 100, download: 200, start: new Date().toISOString(),
            metadata: { network: "tcp", sourceIP: "10.0.0.2", sourcePort: "5000", destinationIP: ip,
                destinationPort: "443", host: host, process: process, uid: 0, dnsMode: "normal" },
            chains: chains, rule: "Match", rulePayload: ""
        }
    }
    readonly property var records: [
        record("a", "1.2.3.4", "alpha.example", "browser", ["Japan", "Proxy"]),
        record("b", "5.6.7.8", "beta.example", "Japan", ["DIRECT"]),
        record("c", "9.9.9.9", "gamma.example", "mail", ["Proxy"])
    ]

    Component {
        id: connectionsComponent
        ConnectionsPage { width: testCase.width; height: testCase.height }
    }
    Component {
        id: requestsComponent
        RequestsPage { width: testCase.width; height: testCase.height }
    }
    Component {
        id: logsComponent
        LogsPage { width: testCase.width; height: testCase.height }
    }

    function shownIds(page) {
        const ids = []
        const list = page.listView
        if (!list)
            return ids
        for (let i = 0; i < list.count; ++i)
            ids.push(list.itemAtIndex(i) ? list.itemAtIndex(i).trackerId : "?")
        return ids
    }
    function openConnections(list) {
        const page = createTemporaryObject(connectionsComponent, testCase, { fixture: JSON.stringify(list) })
        tryVerify(() => page.connections.model.count === list.length, Press.patience)
        waitForRendering(page)
        return page
    }
    function chipOf(row, index) {
        const strip = findChild(row, "chainStrip")
        return strip ? strip.itemAtIndex(index) : null
    }

    function test_chainChipAddsItsKeywordOnceAndFilters() {
        const page = openConnections(records)
        // Twice in a row, before the list filters: "Japan".
        const chip = Press.press(testCase, () => chipOf(page.listView.itemAtIndex(0), 0))
        mouseClick(chip)
        compare(page.keywords, ["Japan"])
        // "Japan" is a chain of "a" and the process of "b".
        tryVerify(() => JSON.stringify(shownIds(page)) === JSON.stringify(["a", "b"]))
    }

    function test_twoKeywordsMustBothMatch() {
        const page = openConnections(records)
        page.addKeyword("Proxy")
        tryVerify(() => page.connections.model.count === 2) // a, c
        page.addKeyword("Japan")
        tryVerify(() => JSON.stringify(shownIds(page)) === JSON.stringify(["a"]))
        page.removeKeyword("Proxy")
        tryVerify(() => page.connections.model.count === 2)
    }

    function test_blanksAroundTheQueryMissTheDestinationIp() {
        const page = openConnections(records)
        page.connections.onSearch("5.6.7.8")
        tryVerify(() => page.connections.model.count === 1)
        page.connections.onSearch(" 5.6.7.8 ")
        tryVerify(() => page.connections.model.count === 0)
        page.connections.onSearch("  GAMMA ")
        tryVerify(() => JSON.stringify(shownIds(page)) === JSON.stringify(["c"]))
    }

    function test_blockAndSweepReachTheKernelAndRefresh() {
        const page = openConnections(records)
        tryVerify(() => page.listView.itemAtIndex(1) !== null)
        const block = findChild(page.listView.itemAtIndex(1), "blockConnection")
        verify(block)
        Press.press(testCase, block)
        tryVerify(() => page.connections.closedIds.length === 1)
        compare(page.connections.closedIds, ["b"])
        tryVerify(() => JSON.stringify(shownIds(page)) === JSON.stringify(["a", "c"]), Press.patience)
        Press.press(testCase, () => findChild(page, "clearAllConnections"))
        tryVerify(() => page.connections.model.count === 0)
        compare(page.connections.closedIds, ["b", "a", "c"])
        verify(findChild(page, "clearAllConnections"))
    }

    function test_detailShowsTheRecordAsTapped() {
        const page = openConnections(records)
        const entries = page.connections.details("a")
        const labels = entries.map(e => e.label)
        compare(labels, ["creationTime", "process", "networkType", "rule", "host", "source", "destination",
            "upload", "download", "dnsMode", "proxyChains"])
        compare(entries[entries.length - 1].chains, ["Japan", "Proxy"])
        compare(page.connections.details("missing").length, 0)
    }

    function test_requestsFollowTheNewestUntilTheUserScrolls() {
        const many = []
        for (let i = 0; i < 30; ++i)
            many.push(record("r" + i, "1.1.1." + i, "host" + i + ".example", "p", ["Proxy"]))
        const page = createTemporaryObject(requestsComponent, testCase, { fixture: JSON.stringify(many) })
        tryVerify(() => page.listView !== null && page.listView.count === 30, Press.patience)
        waitForRendering(page)
        compare(page.listView.itemAtIndex(0).trackerId, "r29", "newest at the top")

        // Following: a new record shows at the top.
        many.push(record("r30", "1.1.2.1", "new.example", "p", ["Proxy"]))
        page.fixture = JSON.stringify(many)
        tryVerify(() => page.listView.count === 31, Press.patience)
        tryVerify(() => Math.abs(page.listView.contentY - page.listView.originY) < 1, Press.patience)
        tryVerify(() => page.listView.itemAtIndex(0) && page.listView.itemAtIndex(0).trackerId === "r30", Press.patience,
            "the newest record shows at the top")

        // The user scrolls: following stops and new records no longer move the list.
        const list = page.listView
        mouseDrag(list, list.width / 2, list.height / 2, 0, -200)
        tryVerify(() => !page.requests.autoScrollToEnd, Press.patience)
        tryVerify(() => !list.moving, Press.patience)
        const button = findChild(page, "followButton")
        tryVerify(() => findChild(page, "followButton") && findChild(page, "followButton").iconName === "vertical_align_top", Press.patience)
        const kept = list.contentY
        verify(kept > list.originY + 50)
        many.push(record("r31", "1.1.2.2", "newer.example", "p", ["Proxy"]))
        page.fixture = JSON.stringify(many)
        tryVerify(() => list.count === 32, Press.patience)
        wait(300)
        verify(list.contentY > list.originY + 50, "the list moved to the newest record")

        // The button turns following on (jump to the newest) and off again without moving.
        Press.press(testCase, () => findChild(page, "followButton"))
        tryVerify(() => page.requests.autoScrollToEnd, Press.patience)
        tryVerify(() => Math.abs(list.contentY - list.originY) < 1, Press.patience)
        tryVerify(() => findChild(page, "followButton").iconName === "block", Press.patience)
        list.contentY = list.originY + 100
        const before = list.contentY
        Press.press(testCase, () => findChild(page, "followButton"))
        tryVerify(() => !page.requests.autoScrollToEnd, Press.patience)
        compare(list.contentY, before)
    }

    readonly property var logLines: [
        { level: "info", payload: "started", dateTime: "2025-01-01 00:00:00" },
        { level: "warning", payload: "slow answer", dateTime: "2025-01-01 00:00:01" },
        { level: "error", payload: "failed", dateTime: "2025-01-01 00:00:02" },
        { level: "debug", payload: "the WARNing sign", dateTime: "2025-01-01 00:00:03" },
        { level: "error", payload: "failed again", dateTime: "2025-01-01 00:00:04" }
    ]

    function test_logLevelChipsFilter() {
        const page = createTemporaryObject(logsComponent, testCase, { fixture: JSON.stringify(logLines) })
        tryVerify(() => page.listView !== null && page.listView.count === 5, Press.patience)
        waitForRendering(page)
        // Row 0 is the newest line, an error.
        const chip = findChild(page.listView.itemAtIndex(0), "levelChip")
        compare(chip.label, "error")
        Press.press(testCase, chip)
        compare(page.keywords, ["error"])
        tryVerify(() => page.logs.model.count === 2)
        page.addKeyword("info")
        tryVerify(() => page.logs.model.count === 0)
        verify(page.listView === null, "the empty state shows")
    }

    function test_logQueryMatchesLevelNameAndPayloadInAnyCase() {
        const page = createTemporaryObject(logsComponent, testCase, { fixture: JSON.stringify(logLines) })
        tryVerify(() => page.logs.model.count === 5, Press.patience)
        page.logs.onSearch("warn")
        tryVerify(() => page.logs.model.count === 2)
        tryVerify(() => page.listView && page.listView.itemAtIndex(1) !== null)
        const payloads = [page.listView.itemAtIndex(0).payload, page.listView.itemAtIndex(1).payload]
        compare(payloads, ["the WARNing sign", "slow answer"])
    }

    // Save-as stays on offer whatever the list shows: with no line at all, and with a filter that
    // hides every line (the file is written from the whole log, not from the shown rows).
    function test_exportIsOfferedForAnEmptyOrFilteredList() {
        for (const lines of [[], logLines]) {
            const page = createTemporaryObject(logsComponent, testCase, { fixture: JSON.stringify(lines) })
            tryVerify(() => page.logs.model.count === lines.length, Press.patience)
            page.addKeyword("error")
            page.addKeyword("info")
            tryVerify(() => page.logs.model.count === 0)
            const asked = signalSpyComponent.createObject(page, { target: page.logs, signalName: "exportRequested" })
            const button = findChild(page, "exportLogs")
            verify(button.visible && button.enabled)
            Press.press(testCase, button)
            compare(asked.count, 1, "lines: " + lines.length)
        }
    }
    Component { id: signalSpyComponent; SignalSpy {} }
    Component { id: pickerComponent; FilePickerStandIn {} }

    // Through the stand-in save dialog, with a filter that hides every line: the file is still
    // offered for an empty log, a cancelled dialog writes and reports nothing, and a saved file
    // holds every line of the log in its order.
    function test_exportWritesTheWholeLogThroughTheSaveDialog_data() {
        return [
            { tag: "empty log, saved", lines: [], answer: "saved.log" },
            { tag: "filtered to nothing, cancelled", lines: logLines, answer: "" },
            { tag: "filtered to nothing, saved", lines: logLines, answer: "saved.log" }
        ]
    }
    function test_exportWritesTheWholeLogThroughTheSaveDialog(data) {
        const page = createTemporaryObject(logsComponent, testCase, { fixture: JSON.stringify(data.lines) })
        const picker = createTemporaryObject(pickerComponent, testCase)
        const target = picker.pathFor("saved.log")
        picker.answer = data.answer === "" ? "" : target
        page.logs.picker = picker
        tryVerify(() => page.logs.model.count === data.lines.length, Press.patience)
        page.addKeyword("error")
        page.addKeyword("info")
        tryVerify(() => page.logs.model.count === 0)
        const exported = signalSpyComponent.createObject(page, { target: page.logs, signalName: "exported" })

        Press.press(testCase, () => findChild(page, "exportLogs"))
        tryVerify(() => picker.asked === 1, Press.patience, "the save dialog opens")
        verify(picker.offeredName.length > 0)
        if (data.answer === "") {
            compare(exported.count, 0, "a cancelled export reports nothing")
            verify(picker.readText(target) == null, "nothing is written")
            return
        }
        tryVerify(() => exported.count === 1, Press.patience)
        const text = picker.readText(target)
        verify(text !== null, "the file is written")
        const written = text === "" ? [] : text.split("\n")
        compare(written.length, data.lines.length)
        for (let i = 0; i < data.lines.length; ++i) {
            verify(written[i].indexOf("payload: " + data.lines[i].payload + ",") >= 0, written[i])
            verify(written[i].indexOf("logLevel: " + data.lines[i].level) >= 0, written[i])
        }
    }
}
