.pragma library
.import QuenzitTests 1.0 as Tests

// When a Qt Quick case may press an item: once it can take the press, not after a pause that a
// crowded machine outlasts. A press that comes too early is lost without a word (a page stack in
// the middle of a transition takes no input; a sheet or dialog that has closed still covers the
// window until it is destroyed, a turn later; a button just shown has its place only once its row
// is laid out), and the case then fails waiting for what the press should have caused. So a case
// presses once, when nothing hinders it, looking the item up again at each look (a delivery may
// rebuild it), and then waits for what the press causes. What hinders a press is the UI driver's
// own rule (platform/driver/press_rule.h), the one the road tests press by.

// How long a case waits for a press to become possible and for what it causes, in ms: it only
// catches a hang. A step that takes milliseconds here took seconds on two crowded cores.
var patience = 60000

function _name(item) {
    return item.objectName ? item.objectName : String(item)
}

// What keeps `item` from taking a press now, or "" when it can.
function hindrance(item) {
    if (!item)
        return "not there"
    const reason = Tests.PressRule.hindrance(item)
    return reason === "" ? "" : _name(item) + ": " + reason
}

// Where `item` lies in the window and how large it is, as text.
function _place(item) {
    const at = item.mapToItem(null, 0, 0)
    return [at.x, at.y, item.width, item.height].join()
}

// Waits until `target` (an item, or a function that looks it up) can take a press: nothing hinders
// it, and it lies where it lay at the look before (a row that slides to its place after a change of
// its list moves under no state of its own). Looks every 50 ms, for at most `patience`; fails the
// case with what hindered it last, preceded by `what` when given. Answers the item.
function ready(testCase, target, what) {
    const find = typeof target === "function" ? target : () => target
    let item = null
    let last = null
    let reason = ""
    for (let waited = 0;; waited += 50) {
        item = find()
        reason = hindrance(item)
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

// Presses `target` once it is ready for it (above), with a click at the point `how.x`, `how.y` of
// it (its centre along an axis not given; a function of the item gives a point measured on it as
// it is then) of `how.button` (the left one unless given) with `how.modifiers`. `how.what` names
// the press in a failure. Answers the item pressed.
function press(testCase, target, how) {
    const given = how || {}
    const item = ready(testCase, target, given.what)
    const at = value => typeof value === "function" ? value(item) : value
    const button = given.button === undefined ? Qt.LeftButton : given.button
    const modifiers = given.modifiers === undefined ? Qt.NoModifier : given.modifiers
    testCase.mouseClick(item, at(given.x), at(given.y), button, modifiers)
    return item
}
