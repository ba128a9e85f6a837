// A way in for end-to-end tests and the road screenshots: with QUENZIT_UI_DRIVER set to a socket
// path, the runner listens there (a local socket, mode 0600) and lets one client find the items
// of the app's windows by object name, read their properties, press them, type into them and grab
// the window, as a user at the screen would. Linux runner only; nothing of it ships.
//
// One JSON object per line in, one per line out ({"ok": true, ...} or {"ok": false, "error"}); an
// "id" member of a command comes back in its answer:
//   {"op": "find", "name": N, "where": {prop: value}}   -> {"found", "x", "y", "w", "h"}
//   {"op": "read", "name": N, "where": ..., "prop": P} -> {"value"}
//   {"op": "list", "name": N, "prop": P}               -> {"values": [...]} of every shown match
//   {"op": "click", "name": N, "where": ...}           a left press and release at its centre
//   {"op": "press", "name": N, "where": ...}           the same once it can take the press: a
//                                                      failure, nothing pressed, while the rule of
//                                                      press_rule.h finds a hindrance (disabled,
//                                                      something around it moving or waiting to be
//                                                      laid out, a modal layer over it)
//   {"op": "pressable", "name": N, "where": ...}       -> {"pressable", "why"}: whether "press" would
//                                                      press it now, and what keeps it from that
//   {"op": "settled"}                                  -> {"settled", "why"}: whether nothing in the
//                                                      window moves (no page stack between pages,
//                                                      no dialog, sheet, popup or open container
//                                                      coming or going; press_rule.h), and what does
//   {"op": "hover", "name": N, "where": ...}           the pointer moved onto its centre
//   {"op": "type", "name": N, "where": ..., "text": T} a click into it, then one key per character
//   {"op": "key", "key": "Return", "mods": "alt"}      a key as the window system hands it over:
//                                                      to the shortcuts, then the item holding the
//                                                      focus (mods: "alt", "ctrl", "shift" joined
//                                                      by "+")
//   {"op": "button", "button": "back"}                 the mouse's back (or forward) button
//   {"op": "luma", "x", "y", "w", "h"}                 -> {"value"}: mean brightness 0..1 drawn there
//   {"op": "pick", "x", "y"}                           -> {"names"}: the object names of the item
//                                                      drawn topmost there and of all around it,
//                                                      innermost first
//   {"op": "reveal", "name": N, "where": ...}          scrolls it into view -> {"found": shown now}
//   {"op": "cutTexts"}                                 -> {"texts": [{"text", "reason", "other", "x",
//                                                      "y", "w", "h"}]}: the shown texts cut off
//                                                      (cut_texts.h)
//   {"op": "textSizes"}                                -> {"texts": [{"text", "size"}]}: the pixel
//                                                      size of every shown text
//   {"op": "shot", "path": P}                          the main window as PNG
//   {"op": "resize", "w": W, "h": H}
// Only items shown on screen match: visible, of some size, their centre inside the window. "find",
// "read", "click", "press", "pressable", "hover" and "type" take "at": [x, y], the point of the
// item that counts and is pressed in place of its centre, as fractions of its width and height.
#pragma once

namespace quenzit::driver {

inline constexpr const char* kDriverVariable = "QUENZIT_UI_DRIVER";

// Arranges for the driver to start with the application object when QUENZIT_UI_DRIVER is set.
// Call before the application object is made.
void installUiDriver();

} // namespace quenzit::driver
