#pragma once

#include "common/view/flippable_tween_sequence.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The placement and timing maths of the scaffold, sheets, popups and the open container, as
// QML sees them, computed by the tested core:
//   OverlayRules.popupPlacement(areaW, areaH, w, h, anchorX, anchorY)  { x, y } of a popup
//   OverlayRules.popupAnchor(boxX, boxY, offsetX, offsetY)             { x, y } of its anchor
//   OverlayRules.sideSheetX(ownWidth, childWidth, t)                   left edge of a side sheet
//   OverlayRules.sideSheetBarrierAlpha(t)                              barrier alpha of 255
//   OverlayRules.genActionGaps(count, lastDrawsItsEdge)                gaps after each action
//   OverlayRules.openContainerValue(name, t, flipped)                  "closedOpacity",
//                                                                      "openOpacity", "colorMix"
class OverlayRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OverlayRules)
    QML_SINGLETON

public:
    explicit OverlayRulesBridge(QObject* parent = nullptr);

    Q_INVOKABLE QVariantMap popupPlacement(
        qreal areaWidth, qreal areaHeight, qreal width, qreal height, qreal anchorX, qreal anchorY) const;
    Q_INVOKABLE QVariantMap popupAnchor(qreal boxX, qreal boxY, qreal offsetX, qreal offsetY) const;
    Q_INVOKABLE qreal sideSheetX(qreal ownWidth, qreal childWidth, qreal progress) const;
    Q_INVOKABLE qreal sideSheetBarrierAlpha(qreal progress) const;
    Q_INVOKABLE QVariantList genActionGaps(int count, bool lastDrawsItsEdge = false) const;
    Q_INVOKABLE qreal openContainerValue(const QString& name, qreal progress, bool flipped) const;

private:
    FlippableTweenSequence closedOpacity_;
    FlippableTweenSequence openOpacity_;
    FlippableTweenSequence colorMix_;
};

} // namespace quenzit
