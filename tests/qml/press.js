.pragma library

// When a Qt Quick case may press an item: once it can take the press, not after a pause that a
// crowded machine outlasts. A press that comes too early is lost without a word (a page stack in
// the middle of a transition takes no input; a sheet or dialog that has closed still covers the
// window until it is destroyed, a turn later; a button just shown has its place only once its row
// is laid out), and the case then fails waiting for what the press should have caused. So a case
// presses once nothing hinders it, looking the item up again at each look (a delivery may rebuild
// it), and then waits for what the press causes.

function _name(item) {
    return item.objectName ? item.objectName : String(item)
}

// What keeps anything around `item` from standing still, or "": the sheet that holds it is
// sliding, a navigator that holds it is between two pages, a dialog or an open container that
// holds it is moving, or it or something that holds it waits to be laid out. `testCase` is the
// TestCase asking.
function motion(testCase, item) {
    for (let at = item; at; at = at.parent) {
        if (at.sheetRoute === true && (at.progress < 1 || at.closing))
            return "its sheet is sliding"
        if (at.baseNavigator === true && at.busy)
            return "its page stack is between two pages"
        if (at.dialogRoute === true && at.closing)
            return "its dialog is closing"
        if (at.openContainerRoute === true && (at.status === "forward" || at.status === "reverse"))
            return "its container is growing or shrinking"
        if (testCase.isPolishScheduled(at))
            return _name(at) + " waits to be laid out"
    }
    return ""
}

function standsStill(testCase, item) {
    return motion(testCase, item) === ""
}

// Whether `over` is drawn above `item`, neither holding the other: where their holders part, by z,
// then by the order of the children.
function drawnAbove(over, item) {
    const holdersOf = node => {
        const chain = []
        for (let at = node; at; at = at.parent)
            chain.unshift(at)
        return chain
    }
    const a = holdersOf(over)
    const b = holdersOf(item)
    let i = 0
    while (i < a.length && i < b.length && a[i] === b[i])
        ++i
    if (i === 0 || i === a.length || i === b.length)
        return false
    if (a[i].z !== b[i].z)
        return a[i].z > b[i].z
    const siblings = a[i - 1].children
    return Array.prototype.indexOf.call(siblings, a[i]) > Array.prototype.indexOf.call(siblings, b[i])
}

// The sheet or dialog drawn over `item`, or null: each covers the whole window with a barrier that
// takes the presses meant for what lies below.
function cover(item) {
    let root = item
    while (root.parent)
        root = root.parent
    const find = node => {
        if (!node.visible)
            return null
        if ((node.sheetRoute === true || node.dialogRoute === true) && drawnAbove(node, item))
            return node
        for (let i = 0; i < node.children.length; ++i) {
            const found = find(node.children[i])
            if (found)
                return found
        }
        return null
    }
    return find(root)
}

// What keeps `item` from taking a press now, or "" when it can: it must be there, shown, enabled,
// of some size, still and uncovered.
function hindrance(testCase, item) {
    if (!item)
        return "not there"
    if (!item.visible)
        return _name(item) + " is hidden"
    if (!item.enabled)
        return _name(item) + " is disabled"
    if (!(item.width > 0 && item.height > 0))
        return _name(item) + " has no size"
    const moving = motion(testCase, item)
    if (moving !== "")
        return _name(item) + ": " + moving
    const over = cover(item)
    if (over)
        return _name(item) + " is under " + _name(over)
    return ""
}

function pressable(testCase, item) {
    return hindrance(testCase, item) === ""
}

// Where `item` lies in the window and how large it is, as text.
function _place(item) {
    const at = item.mapToItem(null, 0, 0)
    return [at.x, at.y, item.width, item.height].join()
}

// Waits until `target` (an item, or a function that looks it up) can take a press: nothing hinders
// it, and it lies where it lay at the look before (a row that slides to its place after a change of
// its list moves under no state of its own). Looks at least every 50 ms, for at most `patience` ms;
// fails the case with what hindered it last. Answers the item.
function ready(testCase, target, patience, what) {
    const find = typeof target === "function" ? target : () => target
    let item = null
    let last = null
    let reason = ""
    for (let waited = 0;; waited += 50) {
        item = find()
        reason = hindrance(testCase, item)
        if (reason === "") {
            const place = _place(item)
            if (!last || last.item !== item || last.place !== place)
                reason = _name(item) + " has moved since the look before"
            last = { item: item, place: place }
        } else {
            last = null
        }
        if (reason === "" || waited >= patience)
            break
        testCase.wait(50)
    }
    testCase.verify(reason === "", (what ? what + ": " : "") + reason)
    return item
}

// Presses `target` with a click at its centre once it is ready for it (above).
function press(testCase, target, patience, what) {
    testCase.mouseClick(ready(testCase, target, patience, what))
}
