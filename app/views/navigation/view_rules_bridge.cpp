/*
 * Translates between QML's types and the shared view rules: enum values become their names, text
 * views become QStrings and navigation items become maps. It keeps no state of its own, so each
 * call works its answer out again.
 */
#include "view_rules_bridge.h"

#include "common/text/key_labels.h"
#include "common/view/curves.h"
#include "common/view/scroll_behavior.h"
#include "common/view/view_rules.h"
#include "models/navigation/navigation.h"

#include <QStringList>
#include <QVariantMap>

namespace quenzit {

namespace {

QString qText(std::string_view text)
{
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ViewRulesBridge::ViewRulesBridge(QObject* parent)
    : QObject(parent)
{ }

bool ViewRulesBridge::isMobileView(qreal viewWidth) const
{
    return isMobileViewWidth(viewWidth);
}

QString ViewRulesBridge::routeFor(qreal viewWidth) const
{
    return qText(enumName(routeKindFor(isMobileViewWidth(viewWidth))));
}

QString ViewRulesBridge::keyLabel(quint32 physicalKey) const
{
    // The namespace is needed: a bare keyLabel would find this member function and not the shared
    // rule.
    return qText(quenzit::keyLabel(physicalKey));
}

bool ViewRulesBridge::showsScrollbar(bool vertical, bool hiddenBar) const
{
#if defined(Q_OS_ANDROID)
    // The platform is fixed when the program is built.
    constexpr SupportPlatform platform = SupportPlatform::Android;
#elif defined(Q_OS_WIN)
    constexpr SupportPlatform platform = SupportPlatform::Windows;
#elif defined(Q_OS_MACOS)
    constexpr SupportPlatform platform = SupportPlatform::MacOS;
#else
    // Any system not named above is treated as Linux.
    constexpr SupportPlatform platform = SupportPlatform::Linux;
#endif
    const ScrollBehavior behavior = hiddenBar ? kHiddenBarScrollBehavior : kBaseScrollBehavior;
    return behavior.showsScrollbar(vertical ? ScrollAxis::vertical : ScrollAxis::horizontal, platform);
}

qreal ViewRulesBridge::curve(const QString& name, qreal t, bool flipped) const
{
    // A name that matches no curve falls back to linear, so a wrong name in QML shows as an even
    // movement and not as an error.
    const auto curve = enumFromName<TransitionCurve>(name.toStdString());
    return transformCurve(curve.value_or(TransitionCurve::linear), t, flipped);
}

QVariantList ViewRulesBridge::originalNavigationItems() const
{
    QVariantList items;
    for (const NavigationItem& item : navigation().getOriginalItems()) {
        QStringList modes;
        for (NavigationItemMode mode : item.modes)
            modes << qText(enumName(mode));
        // The builder runs for every item on each call, to read the page's key and source.
        const PageView page = item.builder();
        // A missing description is passed as an invalid variant, which keeps the key in the map
        // and reads as undefined in QML.
        items << QVariantMap {
            {"label", qText(enumName(item.label))},
            {"icon", qText(item.icon)},
            {"description", item.description ? QVariant(qText(*item.description)) : QVariant()},
            {"keep", item.keep},
            {"modes", modes},
            {"key", qText(page.key)},
            {"source", qText(page.source)},
        };
    }
    return items;
}

} // namespace quenzit
