#include "press_rule.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <functional>

namespace quenzit::driver {

namespace {

// What `node` itself has on the move, or nothing. The app's layers say what they are by a marker
// property (sheetRoute, dialogRoute, openContainerRoute, baseNavigator), since they are QML types.
std::optional<QString> nodeMotion(const QQuickItem* node)
{
    if ((node->inherits("QQuickStackView") || node->property("baseNavigator").toBool())
        && node->property("busy").toBool())
        return QStringLiteral("%1 is between two pages").arg(pressRuleName(node));
    if (node->property("sheetRoute").toBool()
        && (node->property("progress").toReal() < 1 || node->property("closing").toBool()))
        return QStringLiteral("%1 is sliding").arg(pressRuleName(node));
    if (node->property("dialogRoute").toBool()
        && (node->property("_progress").toReal() < 1 || node->property("closing").toBool()))
        return QStringLiteral("%1 is opening or closing").arg(pressRuleName(node));
    if (node->property("openContainerRoute").toBool()) {
        const QString status = node->property("status").toString();
        if (status == QLatin1String("forward") || status == QLatin1String("reverse"))
            return QStringLiteral("%1 is growing or shrinking").arg(pressRuleName(node));
    }
    // A popup's item belongs to the popup, which is opened once its entrance has played.
    if (node->inherits("QQuickPopupItem") && node->parent() && !node->parent()->property("opened").toBool())
        return QStringLiteral("%1 is opening or closing").arg(pressRuleName(node->parent()));
    return std::nullopt;
}

// The first answer of `visit` in the shown part of the tree under `root`, in the order of the tree.
std::optional<QString> findShown(
    const QQuickItem* root, const std::function<std::optional<QString>(const QQuickItem*)>& visit)
{
    if (!root->isVisible())
        return std::nullopt;
    if (std::optional<QString> found = visit(root))
        return found;
    for (const QQuickItem* child : root->childItems()) {
        if (std::optional<QString> found = findShown(child, visit))
            return found;
    }
    return std::nullopt;
}

// Whether `over` is drawn above `item`, neither holding the other: where their holders part, by z,
// then by their order among their parent's children.
bool drawnAbove(const QQuickItem* over, const QQuickItem* item)
{
    const auto holders = [](const QQuickItem* node) {
        QList<const QQuickItem*> chain;
        for (; node; node = node->parentItem())
            chain.prepend(node);
        return chain;
    };
    const QList<const QQuickItem*> a = holders(over);
    const QList<const QQuickItem*> b = holders(item);
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == 0 || at == a.size() || at == b.size())
        return false;
    if (a[at]->z() != b[at]->z())
        return a[at]->z() > b[at]->z();
    const QList<QQuickItem*> siblings = a[at - 1]->childItems();
    return siblings.indexOf(a[at]) > siblings.indexOf(b[at]);
}

// The top of the tree `item` is drawn in: its window's content (which holds the popups' overlay),
// else its outermost holder.
const QQuickItem* treeTop(const QQuickItem* item)
{
    if (item->window())
        return item->window()->contentItem();
    while (item->parentItem())
        item = item->parentItem();
    return item;
}

} // namespace

QString pressRuleName(const QObject* object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

std::optional<QString> motionUnder(const QQuickItem* root)
{
    return findShown(root, nodeMotion);
}

std::optional<QString> openContainerMotionUnder(const QQuickItem* root)
{
    return findShown(root, [](const QQuickItem* node) -> std::optional<QString> {
        return node->property("openContainerRoute").toBool() ? nodeMotion(node) : std::nullopt;
    });
}

std::optional<QString> pressHindrance(const QQuickItem* item)
{
    if (!item)
        return QStringLiteral("it is not there");
    if (!item->isVisible())
        return QStringLiteral("it is hidden");
    if (!item->isEnabled())
        return QStringLiteral("it is disabled");
    if (!(item->width() > 0 && item->height() > 0))
        return QStringLiteral("it has no size");
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (std::optional<QString> moving = nodeMotion(at))
            return moving;
        // A holder's layout places the item only when it is polished, before the next frame.
        if (QQuickTest::qIsPolishScheduled(at))
            return QStringLiteral("%1 waits to be laid out").arg(pressRuleName(at));
    }
    const QQuickItem* top = treeTop(item);
    // A page stack between two pages takes no input, wherever it is.
    const std::optional<QString> stackMoving = findShown(
        top, [](const QQuickItem* node) -> std::optional<QString> {
            const bool stack = node->inherits("QQuickStackView") || node->property("baseNavigator").toBool();
            return stack ? nodeMotion(node) : std::nullopt;
        });
    if (stackMoving)
        return stackMoving;
    if (std::optional<QString> containerMoving = openContainerMotionUnder(top))
        return containerMoving;
    return findShown(top, [item](const QQuickItem* node) -> std::optional<QString> {
        const bool route = node->property("dialogRoute").toBool() || node->property("sheetRoute").toBool();
        // A popup's item belongs to the popup, which says whether it is modal.
        const bool modalPopup = node->inherits("QQuickPopupItem") && node->parent()
            && node->parent()->property("modal").toBool();
        if ((route || modalPopup) && drawnAbove(node, item))
            return QStringLiteral("it is under %1").arg(pressRuleName(modalPopup ? node->parent() : node));
        return std::nullopt;
    });
}

} // namespace quenzit::driver
