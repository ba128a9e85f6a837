/*
 * Finds what surrounds a QML item by walking up from it, and what is shown inside it by walking
 * down. The upward lookups share findEnclosing() and differ in their test, and the nearest match
 * wins. The downward ones recurse through the visual children. Objects found are used through
 * properties and script calls, so this code needs none of their C++ types.
 */
#include "context_shortcuts.h"

#include "common/view/view_rules.h"

#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <functional>

namespace quenzit {

namespace {

// Each enclosing object from the context outwards: every item, and the popup (a non-item
// QObject parent) an item belongs to.
QObject* findEnclosing(QQuickItem* context, const std::function<bool(QObject*)>& matches)
{
    // parentItem() follows the visual tree, while parent() is the QObject owner. A popup is no
    // item, so the visual chain alone would pass it by. The item is tested before its owner, which
    // keeps the order from the inside out. A null context ends the loop at once.
    for (QQuickItem* item = context; item; item = item->parentItem()) {
        if (matches(item))
            return item;
        QObject* owner = item->parent();
        if (owner && !qobject_cast<QQuickItem*>(owner) && matches(owner))
            return owner;
    }
    return nullptr;
}

bool hasTrueMarker(QObject* object, const char* marker)
{
    // An object without the property gives an invalid variant and so counts as unmarked.
    const QVariant value = object->property(marker);
    return value.isValid() && value.toBool();
}

bool hasMethod(QObject* object, const char* name)
{
    // The count includes inherited methods, and the comparison is by bare name, so an overload
    // with any parameters matches.
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == name)
            return true;
    }
    return false;
}

// Calls a method of a QML object as a script would, so that script functions and methods
// taking script arguments (StackView.pop) work alike.
bool callScript(QObject* target, const char* name, const QVariantList& arguments)
{
    QJSEngine* engine = qjsEngine(target);
    if (!engine)
        return false;
    QJSValue self = engine->newQObject(target);
    QJSValue function = self.property(QString::fromLatin1(name));
    if (!function.isCallable())
        return false;
    QJSValueList values;
    for (const QVariant& argument : arguments)
        values << engine->toScriptValue(argument);
    // True means that the method was called. What it returned is dropped.
    function.callWithInstance(self, values);
    return true;
}

// A hidden item hides all below it.
bool shownMarked(QQuickItem* item, const char* marker)
{
    if (!item || !item->isVisible())
        return false;
    // The item itself is tested before its children, and the search ends at the first hit.
    if (hasTrueMarker(item, marker))
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(
        children.begin(), children.end(), [marker](QQuickItem* child) { return shownMarked(child, marker); });
}

void collectShownMarked(QQuickItem* item, const char* marker, QVariantList& found)
{
    if (!item || !item->isVisible())
        return;
    if (hasTrueMarker(item, marker))
        found << QVariant::fromValue<QObject*>(item);
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        collectShownMarked(child, marker, found);
}

QObject* enclosingSheet(QQuickItem* context)
{
    // Any valid value of the property makes the object a sheet, and only sheetTopPadding() looks
    // at which kind it is.
    return findEnclosing(context, [](QObject* object) { return object->property("sheetType").isValid(); });
}

} // namespace

ContextShortcuts::ContextShortcuts(QObject* parent)
    : QObject(parent)
{ }

void ContextShortcuts::showNotifier(
    QQuickItem* context, const QString& text, const QVariant& actionState) const
{
    QObject* manager = findEnclosing(
        context, [](QObject* object) { return hasTrueMarker(object, "statusMessageManager"); });
    if (manager)
        callScript(manager, "message", {text, actionState});
}

qreal ContextShortcuts::sheetTopPadding(QQuickItem* context) const
{
    QObject* sheet = enclosingSheet(context);
    if (!sheet) {
        // The QML caller gets a script exception. The 0 is the answer only where there is no
        // engine to throw in.
        if (QJSEngine* engine = qjsEngine(this))
            engine->throwError(QStringLiteral("sheetTopPadding is used outside a sheet"));
        return 0;
    }
    return quenzit::sheetTopPadding(sheet->property("sheetType").toString() == QLatin1String("bottomSheet"));
}

QObject* ContextShortcuts::commonScaffoldState(QQuickItem* context) const
{
    return findEnclosing(context, [](QObject* object) { return hasTrueMarker(object, "commonScaffold"); });
}

bool ContextShortcuts::safeNestedPop(QQuickItem* context, const QVariant& result) const
{
    // A sheet with no callable nestedPop is not the end of the search: the nearest navigator is
    // asked next.
    if (QObject* sheet = enclosingSheet(context)) {
        QJSValue nestedPop = sheet->property("nestedPop").value<QJSValue>();
        if (nestedPop.isCallable()) {
            QJSEngine* engine = qjsEngine(sheet);
            // Without an engine the result cannot be converted, and nestedPop receives undefined.
            const QJSValue argument = engine ? engine->toScriptValue(result) : QJSValue();
            nestedPop.call({argument});
            return true;
        }
    }
    QObject* navigator = findEnclosing(
        context, [](QObject* object) { return hasMethod(object, "popPage") || hasMethod(object, "pop"); });
    if (!navigator)
        return false;
    // popPage is preferred on an object that has both, as it takes the result. pop gets no
    // arguments, because StackView.pop would read the first one as the item to pop to.
    if (hasMethod(navigator, "popPage"))
        return callScript(navigator, "popPage", {result});
    return callScript(navigator, "pop", {});
}

QObject* ContextShortcuts::nearest(QQuickItem* context, const QString& marker) const
{
    // The temporary byte array lives until the whole expression is done, so the pointer stays
    // valid during the lookup.
    return nearestMarked(context, marker.toUtf8().constData());
}

bool ContextShortcuts::anyShown(QQuickItem* root, const QString& marker) const
{
    return shownMarked(root, marker.toUtf8().constData());
}

QVariantList ContextShortcuts::shownWithin(QQuickItem* root, const QString& marker) const
{
    QVariantList found;
    collectShownMarked(root, marker.toUtf8().constData(), found);
    return found;
}

QVariant ContextShortcuts::dialogHost(QQuickItem* context, QObject* given) const
{
    QObject* host = given;
    if (!host && context)
        host = context->window();
    return QVariant::fromValue(host);
}

QObject* nearestMarked(QQuickItem* context, const char* marker)
{
    return findEnclosing(context, [marker](QObject* object) { return hasTrueMarker(object, marker); });
}

} // namespace quenzit
