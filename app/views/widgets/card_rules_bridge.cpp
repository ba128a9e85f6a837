/*
 * Translates the card and loading-size rules into values QML can read. A type name is parsed into
 * its enum, the rule is asked, and the resulting style is packed into nested maps.
 */
#include "card_rules_bridge.h"

#include "common/view/card_style.h"
#include "common/view/donut_chart.h"

namespace quenzit {

namespace {
QVariantMap colorMap(const CardColor& color)
{
    // Data and size are passed together, so no terminating zero is needed.
    return {
        {QStringLiteral("role"), QString::fromUtf8(enumName(color.role).data(), enumName(color.role).size())},
        {QStringLiteral("alpha"), color.alpha}};
}
} // namespace

CardRulesBridge::CardRulesBridge(QObject* parent)
    : QObject(parent)
{ }

QVariantMap CardRulesBridge::cardStyle(const QString& type, bool selected, bool invalid, bool active) const
{
    // An unknown type name falls back to plain.
    const CommonCardType cardType
        = enumFromName<CommonCardType>(type.toStdString()).value_or(CommonCardType::plain);
    // The namespace is spelled out because the member of the same name hides the free function.
    const CardStyle style = quenzit::cardStyle(cardType, selected, invalid, active);
    return {{QStringLiteral("background"), colorMap(style.background)},
        {QStringLiteral("foreground"), colorMap(style.foreground)},
        {QStringLiteral("icon"), colorMap(style.icon)},
        {QStringLiteral("border"), style.hasBorder ? QVariant(colorMap(style.border)) : QVariant()}};
}

qreal CardRulesBridge::loadingSide(qreal maxWidth, qreal maxHeight) const
{
    return quenzit::loadingSide(maxWidth, maxHeight);
}

} // namespace quenzit
