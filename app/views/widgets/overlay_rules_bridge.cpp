/*
 * Passes QML's numbers to the core's overlay maths and wraps the answers in types QML can read:
 * points as maps with "x" and "y", gaps as a list. The calls change no state, and the only members
 * are three tween sequences, built once in the constructor and sampled by openContainerValue.
 */
#include "overlay_rules_bridge.h"

#include "common/view/overlay_layout.h"

#include <algorithm>

namespace quenzit {

OverlayRulesBridge::OverlayRulesBridge(QObject* parent)
    : QObject(parent)
    , closedOpacity_(openContainerClosedOpacity())
    , openOpacity_(openContainerOpenOpacity())
    , colorMix_(openContainerColorMix())
{ }

QVariantMap OverlayRulesBridge::popupPlacement(
    qreal areaWidth, qreal areaHeight, qreal width, qreal height, qreal anchorX, qreal anchorY) const
{
    const PopupPlacement placed
        = overflowAwarePlacement(areaWidth, areaHeight, width, height, anchorX, anchorY);
    return {{QStringLiteral("x"), placed.x}, {QStringLiteral("y"), placed.y}};
}

QVariantMap OverlayRulesBridge::popupAnchor(qreal boxX, qreal boxY, qreal offsetX, qreal offsetY) const
{
    // Qualified because the member of the same name hides the free function here, as in the
    // methods below.
    const PopupAnchor anchor = quenzit::popupAnchor(boxX, boxY, offsetX, offsetY);
    return {{QStringLiteral("x"), anchor.x}, {QStringLiteral("y"), anchor.y}};
}

qreal OverlayRulesBridge::sideSheetX(qreal ownWidth, qreal childWidth, qreal progress) const
{
    return quenzit::sideSheetX(ownWidth, childWidth, progress);
}

qreal OverlayRulesBridge::sideSheetBarrierAlpha(qreal progress) const
{
    return quenzit::sideSheetBarrierAlpha(progress);
}

QVariantList OverlayRulesBridge::genActionGaps(int count, bool lastDrawsItsEdge) const
{
    QVariantList gaps;
    // A negative count is treated as 0 before the cast to an unsigned size.
    for (double gap : quenzit::genActionGaps(static_cast<std::size_t>(std::max(0, count)), lastDrawsItsEdge))
        gaps.append(gap);
    return gaps;
}

qreal OverlayRulesBridge::openContainerValue(const QString& name, qreal progress, bool flipped) const
{
    // Points at the member, so choosing a sequence copies nothing. Names match exactly, including
    // case.
    const FlippableTweenSequence* sequence = name == QLatin1String("closedOpacity") ? &closedOpacity_
        : name == QLatin1String("openOpacity")                                      ? &openOpacity_
        : name == QLatin1String("colorMix")                                         ? &colorMix_
                                                                                    : nullptr;
    // An unknown name yields 0, which a caller cannot tell from a sequence whose value is 0.
    if (!sequence)
        return 0;
    return flipped ? sequence->flipped().transform(progress) : sequence->transform(progress);
}

} // namespace quenzit
