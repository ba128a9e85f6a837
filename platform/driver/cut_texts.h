// The texts of a window that a user sees cut off. Used by the UI driver (the tour's look at the
// window under a large text scale) and by the gallery's report.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace quenzit::driver {

// Whether `item` and what it holds can be seen by a user: visible, not in a navigator's
// transition, not transparent once `opacity` (what its parents leave) is taken by its own.
bool seenThrough(const QQuickItem* item, qreal& opacity);

struct CutText {
    QString text;
    // "elided", "clipped" (its drawn text reaches past an edge that does not scroll: of an item
    // that clips it, or of the window), "overflows" (past the room of the layout it is laid out
    // in, or of its control's content inside the padding) or "overlaps" (another text is drawn
    // over it).
    QString reason;
    // For "clipped" and "overflows": the item whose edge it passes; for "overlaps": the other
    // text.
    QString other;
    // Where the text is drawn, in the window.
    QRectF rect;
};

// Every shown text item (visible, not transparent, not in a navigator's transition, at least partly
// inside every item that clips it) whose text is cut off. Texts scrolled wholly out of sight are
// not looked at; neither are text fields, whose text scrolls, nor icons.
QList<CutText> cutTexts(QQuickWindow* window);

struct ShownTextSize {
    QString text;
    int pixelSize = 0;
};

// The pixel size every shown text (icons left out) is drawn at.
QList<ShownTextSize> shownTextSizes(QQuickWindow* window);

} // namespace quenzit::driver
