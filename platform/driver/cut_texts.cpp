#include "cut_texts.h"

#include <QFont>
#include <QFontInfo>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace quenzit::driver {

namespace {

// Drawing may reach this far past an edge without a glyph being cut (antialiasing, rounding).
constexpr qreal kCutSlack = 1;
// Two texts touching by less than this are neighbours, not drawn over each other.
constexpr qreal kOverlapSlack = 2;

struct ClipEdge {
    QRectF rect;
    QString name;
    // Not a clip but the room a layout or a control's content has: a text past it is drawn, but
    // out of its place, over the padding or the neighbours.
    bool bound = false;
    // Whether a scrolling view whose content is larger than the view along the axis lies between
    // the edge and the text (the item with the edge included): what lies past the edge along that
    // axis is reached by scrolling, not cut.
    bool scrollsX = false;
    bool scrollsY = false;
};

QString cutItemName(const QQuickItem* item)
{
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                        : item->objectName();
}

ClipEdge cutClipEdge(QQuickItem* item)
{
    return {item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), cutItemName(item)};
}

struct ShownText {
    QQuickItem* item;
    QString text;
    // The part of it a user sees.
    QRectF rect;
    // The popup, dialog or sheet it lies in (none: the window's pages): one layer covers another,
    // so only texts of the same layer can be drawn over each other.
    const QQuickItem* layer;
};

bool cutIsLayer(const QQuickItem* item)
{
    return item->inherits("QQuickPopupItem") || item->property("dialogRoute").toBool()
        || item->property("sheetRoute").toBool() || item->property("openContainerRoute").toBool();
}

// Icons are drawn from the icon font: a glyph, not a text to read.
bool cutIsIcon(const QQuickItem* item)
{
    return item->property("font").value<QFont>().family() == QLatin1String("Icons");
}

bool cutDescendsFrom(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// Walks the window's shown texts: those cut off by an edge go to `cut`; the texts read (icons
// left out) are returned.
QList<ShownText> cutWalkShownTexts(QQuickWindow* window, QList<CutText>& cut)
{
    QList<ShownText> shown;
    const ClipEdge windowEdge {QRectF(0, 0, window->width(), window->height()), QStringLiteral("the window")};
    std::function<void(QQuickItem*, QList<ClipEdge>, qreal, const QQuickItem*)> walk
        = [&](QQuickItem* item, QList<ClipEdge> edges, qreal opacity, const QQuickItem* layer) {
              if (!seenThrough(item, opacity))
                  return;
              if (cutIsLayer(item))
                  layer = item;
              if (item->inherits("QQuickFlickable")) {
                  const bool scrollsX = item->property("contentWidth").toReal() > item->width() + kCutSlack;
                  const bool scrollsY = item->property("contentHeight").toReal() > item->height() + kCutSlack;
                  for (ClipEdge& edge : edges) {
                      edge.scrollsX = edge.scrollsX || scrollsX;
                      edge.scrollsY = edge.scrollsY || scrollsY;
                  }
                  if (item->clip())
                      edges << ClipEdge {.rect = cutClipEdge(item).rect,
                          .name = cutItemName(item),
                          .scrollsX = scrollsX,
                          .scrollsY = scrollsY};
              } else if (item->clip()) {
                  edges << cutClipEdge(item);
              }
              if (item->inherits("QQuickLayout")) {
                  ClipEdge room = cutClipEdge(item);
                  room.bound = true;
                  edges << room;
              }
              // A control's content item has the control's room inside its padding.
              if (QQuickItem* control = item->parentItem(); control && control->inherits("QQuickControl")
                  && control->property("contentItem").value<QQuickItem*>() == item) {
                  const qreal left = control->property("leftPadding").toReal();
                  const qreal top = control->property("topPadding").toReal();
                  const QRectF inside(left, top,
                      control->width() - left - control->property("rightPadding").toReal(),
                      control->height() - top - control->property("bottomPadding").toReal());
                  edges << ClipEdge {
                      .rect = control->mapRectToScene(inside), .name = cutItemName(control), .bound = true};
              }
              // Icons are glyphs of the icon font drawn in a box of their own, not texts to read.
              const QString text = item->inherits("QQuickText") && !cutIsIcon(item)
                  ? item->property("text").toString()
                  : QString();
              if (!text.trimmed().isEmpty()) {
                  // Where the glyphs are drawn: the laid-out text placed by its alignment, which can
                  // lie outside the item when the text does not fit.
                  const QRectF drawn = item->mapRectToScene(item->boundingRect());
                  bool seen = true;
                  QString clippedBy;
                  QString outOf;
                  // The part a user sees, inside every edge that clips.
                  QRectF visible = drawn;
                  for (const ClipEdge& edge : edges) {
                      const QRectF inside = drawn.intersected(edge.rect);
                      if (!edge.bound && (inside.width() < kCutSlack || inside.height() < kCutSlack)) {
                          seen = false;
                          break;
                      }
                      if (!edge.bound)
                          visible = visible.intersected(edge.rect);
                      const bool pastX = drawn.left() < edge.rect.left() - kCutSlack
                          || drawn.right() > edge.rect.right() + kCutSlack;
                      const bool pastY = drawn.top() < edge.rect.top() - kCutSlack
                          || drawn.bottom() > edge.rect.bottom() + kCutSlack;
                      const bool past = (pastX && !edge.scrollsX) || (pastY && !edge.scrollsY);
                      if (past && edge.bound && outOf.isEmpty())
                          outOf = edge.name;
                      else if (past && !edge.bound && clippedBy.isEmpty())
                          clippedBy = edge.name;
                  }
                  if (seen) {
                      if (item->property("truncated").toBool())
                          cut << CutText {text, QStringLiteral("elided"), {}, drawn};
                      else if (!clippedBy.isEmpty())
                          cut << CutText {text, QStringLiteral("clipped"), clippedBy, drawn};
                      else if (!outOf.isEmpty())
                          cut << CutText {text, QStringLiteral("overflows"), outOf, drawn};
                      shown << ShownText {item, text, visible, layer};
                  }
              }
              for (QQuickItem* child : item->childItems())
                  walk(child, edges, opacity, layer);
          };
    walk(window->contentItem(), {windowEdge}, 1.0, nullptr);
    return shown;
}

} // namespace

bool seenThrough(const QQuickItem* item, qreal& opacity)
{
    if (!item->isVisible())
        return false;
    // A navigator in the middle of a transition takes no input and its pages move.
    if (item->inherits("QQuickStackView") && item->property("busy").toBool())
        return false;
    opacity *= item->opacity();
    return opacity > 0.01;
}

QList<CutText> cutTexts(QQuickWindow* window)
{
    QList<CutText> cut;
    if (!window)
        return cut;
    const QList<ShownText> shown = cutWalkShownTexts(window, cut);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const ShownText& a = shown.at(i);
            const ShownText& b = shown.at(j);
            if (a.layer != b.layer)
                continue;
            const QRectF both = a.rect.intersected(b.rect);
            if (both.width() <= kOverlapSlack || both.height() <= kOverlapSlack)
                continue;
            if (cutDescendsFrom(a.item, b.item) || cutDescendsFrom(b.item, a.item))
                continue;
            cut << CutText {a.text, QStringLiteral("overlaps"), b.text, a.rect};
        }
    }
    return cut;
}

QList<ShownTextSize> shownTextSizes(QQuickWindow* window)
{
    QList<ShownTextSize> sizes;
    if (!window)
        return sizes;
    QList<CutText> cut;
    for (const ShownText& text : cutWalkShownTexts(window, cut)) {
        const QFontInfo info(text.item->property("font").value<QFont>());
        sizes << ShownTextSize {text.text, info.pixelSize()};
    }
    return sizes;
}

} // namespace quenzit::driver
