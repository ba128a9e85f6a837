#pragma once

#include <QStringList>

namespace quenzit {

// The font families the views name, and the installed families that serve them:
//   "Icons"          Material Icons (icons by their ligature name, "expand_more")
//   "JetBrainsMono"  JetBrains Mono
//   "Twemoji"        Noto Color Emoji
//   "HanSans"        Noto Sans CJK SC (Chinese text, and the Latin letters beside it)
// Each name is made a substitute for its installed family, so `font.family: "Twemoji"` draws
// with the colour emoji font. Chinese and Japanese text elsewhere is drawn by the system's
// fallback, which may take a glyph from another family than its neighbours; a text that must look
// of one piece names "HanSans". A missing family is logged and the default family draws instead.
// Called once a GUI application exists, before the first screen loads; returns the names of the
// families that are missing.
QStringList installFontFamilies();

} // namespace quenzit
