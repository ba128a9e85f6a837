// When a control can take a press: the one rule the UI driver's "press", "pressable" and "settled"
// and the Qt Quick tests' press (tests/qml/press.js, through the PressRule singleton their runner
// registers) all follow. A press that comes too early is lost without a word: a page stack in the
// middle of a transition takes no input, a sheet or dialog that has closed still covers the window
// until it is destroyed a turn later, and a control just shown has its place only once its row is
// laid out. Whether the control also lies where it lay a look before is the caller's to see, since
// only a caller that looks twice can tell.
#pragma once

#include <QString>

#include <optional>

class QObject;
class QQuickItem;

namespace quenzit::driver {

// Why `item` cannot take a press now, or nothing when it can. It must be there, shown, enabled
// and of some size; nothing around it may move (a sheet or dialog route that holds it coming or
// going, a page stack that holds it between two pages, a popup that holds it not yet opened, it or
// a holder waiting to be laid out, an open container anywhere in its window growing or shrinking);
// and no modal layer that does not hold it may be drawn above it (a dialog's or a sheet's route,
// whose barrier covers the window also while it fades out, or a modal popup).
std::optional<QString> pressHindrance(const QQuickItem* item);

// What in the tree under `root` is on the move, or nothing: a page stack between two pages, a
// sheet or dialog route coming or going, a popup opening or closing, an open container growing or
// shrinking. A key or a button given meanwhile may go to what is leaving. Hidden parts are passed
// over.
std::optional<QString> motionUnder(const QQuickItem* root);

// The open container under `root` that is growing out of its row or shrinking back into it, or
// nothing: while it moves it covers what lies below and takes the presses meant for it.
std::optional<QString> openContainerMotionUnder(const QQuickItem* root);

// An object as a hindrance names it: its object name, else its class.
QString pressRuleName(const QObject* object);

} // namespace quenzit::driver
