/*
 * Answers QML's questions about the navigation items through the shared home rules, which see the
 * items only as a list of labels.
 */
#include "views/home/home_rules_bridge.h"

#include "common/view/home_navigation.h"

#include <QVariantMap>

namespace quenzit {

namespace {

std::vector<QString> labelsOf(const QVariantList& items)
{
    std::vector<QString> labels;
    labels.reserve(static_cast<std::size_t>(items.size()));
    // An item without a label adds an empty string and is not skipped, so an index among the
    // labels is also the item's index.
    for (const QVariant& item : items)
        labels.push_back(item.toMap().value(QStringLiteral("label")).toString());
    return labels;
}

} // namespace

int HomeRulesBridge::pageIndex(const QVariantList& items, const QString& label) const
{
    return homePageIndexOf(labelsOf(items), label);
}

int HomeRulesBridge::barIndex(const QVariantList& items, const QString& label) const
{
    return homeBarIndexOf(labelsOf(items), label);
}

QString HomeRulesBridge::labelText(const QString& label) const
{
    return QString::fromStdString(pageLabelText(label.toStdString()));
}

} // namespace quenzit
