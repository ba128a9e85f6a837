#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The home shell's decisions for QML. Entries are the navigation items as the holders give them
// ({label, icon, keep, page}).
//   HomeRules.pageIndex(items, label)   first entry with the label, -1 when none
//   HomeRules.barIndex(items, label)    last entry with the label, 0 when none
//   HomeRules.labelText(label)          the fixed text of a page label
class HomeRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE int pageIndex(const QVariantList& items, const QString& label) const;
    Q_INVOKABLE int barIndex(const QVariantList& items, const QString& label) const;
    Q_INVOKABLE QString labelText(const QString& label) const;
};

} // namespace quenzit
