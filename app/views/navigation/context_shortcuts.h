#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// Shortcuts that look up what encloses a view item, the way screens reach the frame around
// them. Enclosing objects make themselves known by marker properties:
//   a status-message manager: `statusMessageManager: true` and `message(text, actionState)`;
//   a sheet: `sheetType` ("bottomSheet", "sideSheet", ...) and optionally a `nestedPop(result)`
//   function property that pops its own nested pages;
//   the shared page scaffold: `commonScaffold: true`;
//   a navigator: `popPage(result)` (BaseNavigator) or `pop()`;
//   any provider of the shared widgets: a true property named after it (`keepScope: true`,
//   `dialogRoute: true`, `proxyDecoratorProvider: true`, ...), found with nearest().
// Items inside a popup are looked up through the popup too.
class ContextShortcuts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ContextShortcuts)
    QML_SINGLETON

public:
    explicit ContextShortcuts(QObject* parent = nullptr);

    // Queues the text on the nearest status-message manager; nothing without one.
    Q_INVOKABLE void showNotifier(
        QQuickItem* context, const QString& text, const QVariant& actionState = {}) const;
    // 68 inside a bottom sheet, 10 inside any other; a script error outside any sheet.
    Q_INVOKABLE qreal sheetTopPadding(QQuickItem* context) const;
    // The nearest shared page scaffold, or null.
    Q_INVOKABLE QObject* commonScaffoldState(QQuickItem* context) const;
    // Pops through the enclosing sheet's nested navigator when it has one, else the nearest
    // navigator. True when something was asked to pop.
    Q_INVOKABLE bool safeNestedPop(QQuickItem* context, const QVariant& result = {}) const;
    // The nearest object, the context itself first, whose property `marker` is true; null when
    // there is none (or no context).
    Q_INVOKABLE QObject* nearest(QQuickItem* context, const QString& marker) const;
    // Whether an item shown at or below `root` carries the true property `marker` (an open
    // dialog's route, a sheet's); false without a root.
    Q_INVOKABLE bool anyShown(QQuickItem* root, const QString& marker) const;
    // Every item shown at or below `root` that carries the true property `marker`, each one before
    // those inside it (so the last of a nested chain is the innermost); empty without a root.
    Q_INVOKABLE QVariantList shownWithin(QQuickItem* root, const QString& marker) const;
    // Where a view shows its dialogs and messages: the host it was given, else the window it is
    // shown in; null when it has neither. A variant, so that handing the object back leaves its
    // owner as it was (a returned object pointer would become the script's to collect).
    Q_INVOKABLE QVariant dialogHost(QQuickItem* context, QObject* given) const;
};

// What ContextShortcuts.nearest answers, for the views' C++.
QObject* nearestMarked(QQuickItem* context, const char* marker);

} // namespace quenzit
