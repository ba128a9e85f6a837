#include "core/override/editor_scope.h"

#include "providers/screen_holders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace quenzit {

EditedItemScope::EditedItemScope(std::unique_ptr<EditorScope> scope, QObject* parent)
    : QObject(parent)
    , m_scope(std::move(scope))
    , m_handle(std::make_unique<ContainerHandle>(m_scope->container()))
{ }

// The subscription and the handle go before the scope whose holder they watch.
EditedItemScope::~EditedItemScope()
{
    m_record.close();
    m_handle.reset();
    m_scope.reset();
}

void EditedItemScope::follow()
{
    // The listener also keeps the record alive for the scope's whole life: without one, the
    // auto-dispose holder would be dropped and start again from the first value.
    m_record = listenRecord();
}

QVariant EditedItemScope::value() const
{
    return jsonToVariant(currentJson());
}

QString EditedItemScope::json() const
{
    return QString::fromStdString(currentJson().dump());
}

bool EditedItemScope::update(const QString& json)
{
    try {
        storeJson(decodeJson(json.toStdString()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool EditedItemScope::setField(const QString& name, const QVariant& value)
{
    Json next = currentJson();
    next[name.toStdString()] = variantToJson(value);
    try {
        storeJson(next);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<ProxyGroupEditorScope> makeProxyGroupEditorScope(
    ProviderContainer& parent, std::optional<ProxyGroup> edited)
{
    return std::make_unique<ProxyGroupEditorScope>(
        openProxyGroupEditor(parent, std::move(edited)), proxyGroupProvider);
}

std::unique_ptr<RuleEditorScope> makeRuleEditorScope(ProviderContainer& parent, std::optional<Rule> edited)
{
    return std::make_unique<RuleEditorScope>(openRuleEditor(parent, std::move(edited)), ruleProvider);
}

Json variantToJson(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        return nullptr;
    }
    const QJsonValue json = QJsonValue::fromVariant(value);
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double: {
        const double number = json.toDouble();
        // Whole numbers from QML stay integers (intervals, time-outs); ids travel as JSON text.
        if (std::abs(number) < 9007199254740992.0 && number == std::trunc(number)) {
            return static_cast<std::int64_t>(number);
        }
        return number;
    }
    case QJsonValue::String:
        return json.toString().toStdString();
    case QJsonValue::Array:
        return decodeJson(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact).toStdString());
    case QJsonValue::Object:
        return decodeJson(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact).toStdString());
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return nullptr;
}

} // namespace quenzit
