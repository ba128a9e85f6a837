#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The view rules as QML sees them, so that screens and the navigator decide as the tested
// core does:
//   ViewRules.isMobileView(width)        true up to 600 logical pixels
//   ViewRules.routeFor(width)            "mobile" or "desktop"
//   ViewRules.keyLabel(physicalKey)      "A", "CTRL", "→", or "Unknown"
//   ViewRules.showsScrollbar(vertical, hiddenBar)  whether a scrollable gets the shared scrollbar
//   ViewRules.curve(name, t, flipped)    an easing curve of the page transitions by name
//   ViewRules.originalNavigationItems()  the client pages: label, icon, description, keep,
//                                        modes and the page's component URL as source
class ViewRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ViewRules)
    QML_SINGLETON

public:
    explicit ViewRulesBridge(QObject* parent = nullptr);

    Q_INVOKABLE bool isMobileView(qreal viewWidth) const;
    Q_INVOKABLE QString routeFor(qreal viewWidth) const;
    Q_INVOKABLE QString keyLabel(quint32 physicalKey) const;
    Q_INVOKABLE bool showsScrollbar(bool vertical, bool hiddenBar = false) const;
    Q_INVOKABLE qreal curve(const QString& name, qreal t, bool flipped = false) const;
    Q_INVOKABLE QVariantList originalNavigationItems() const;
};

} // namespace quenzit
