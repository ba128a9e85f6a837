#pragma once

#include "core/settings/tools_actions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The tools page's decisions for QML. The language options travel as texts, "" standing for
// none (follow the system).
//   ToolsRules.localeOptions()            "", "en", "ja", "ru", "zh_CN"
//   ToolsRules.localeKey(option)          catalogue key of an option's text
//   ToolsRules.currentLocale(stored)      the option the dialog marks ("" for none)
//   ToolsRules.storedLocale(option)       what the row stores for a dialog result (null for none)
//   ToolsRules.pageExists(url)            whether a page file is there to be opened
class ToolsRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ToolsRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QStringList localeOptions() const;
    Q_INVOKABLE QString localeKey(const QString& option) const;
    Q_INVOKABLE QString currentLocale(const QVariant& stored) const;
    Q_INVOKABLE QVariant storedLocale(const QVariant& option) const;
    Q_INVOKABLE bool pageExists(const QUrl& url) const;
};

// The tools page's actions on the app's own services: its global state, diagnostic log,
// Windows helpers (none elsewhere) and executable folder.
class ToolsController : public ToolsActions {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ToolsController(QObject* parent = nullptr)
        : ToolsActions({}, parent)
    { }

protected:
    ToolsServices services() const override;
};

} // namespace quenzit
