/*
 * Lets QML use the settings rules by converting Qt values to standard ones, calling the free
 * functions that hold the rules and converting the results back. An invalid QVariant stands for no
 * message, no number or no choice value. The object keeps no state between calls in these methods;
 * the user agents are fetched from the module instance at each ask.
 */
#include "config_rules_bridge.h"

#include "accel/accel_module.h"
#include "core/settings/general_rules.h"
#include "enum/enum_table.h"
#include "enum/kernel_enums.h"
#include "models/config/app_setting_props.h"

#include <QVariantMap>

namespace quenzit {

namespace {

QString configRulesText(std::string_view text)
{
    // The size is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant configRulesMessage(const std::optional<FieldMessage>& message)
{
    // No message becomes an invalid variant, so a script can test the result directly before
    // reading key and argument.
    if (!message) {
        return {};
    }
    return QVariantMap {{QStringLiteral("key"), QString::fromStdString(message->key)},
        {QStringLiteral("argument"), QString::fromStdString(message->argument)}};
}

std::vector<UserAgentOption> configRulesRemote(const QVariantList& remote)
{
    std::vector<UserAgentOption> options;
    // An entry without a label or value is kept with empty text, so the result has the order and
    // length of the input.
    for (const QVariant& entry : remote) {
        const QVariantMap map = entry.toMap();
        options.push_back({map.value(QStringLiteral("label")).toString().toStdString(),
            map.value(QStringLiteral("value")).toString().toStdString()});
    }
    return options;
}

PortTexts configRulesPortTexts(const QStringList& texts)
{
    PortTexts out;
    for (std::size_t i = 0; i < kPortFieldCount; ++i) {
        // value() gives an empty text past the end, so a short list is padded and extra texts are
        // ignored. With two texts given, the slots from index 2 on are empty.
        out[i] = texts.value(static_cast<qsizetype>(i)).toStdString();
    }
    return out;
}

} // namespace

QString ConfigRulesBridge::keepAliveIntervalReset() const
{
    return configRulesText(kKeepAliveIntervalReset);
}

QString ConfigRulesBridge::defaultTestUrl() const
{
    // Taken from a freshly made props object, so the default is defined in one place and does not
    // reflect the user's current setting.
    return QString::fromStdString(AppSettingProps {}.testUrl);
}

QVariantList ConfigRulesBridge::defaultPorts() const
{
    QVariantList out;
    for (std::int64_t port : kDefaultPorts) {
        out.append(QVariant::fromValue(static_cast<qint64>(port)));
    }
    return out;
}

QVariant ConfigRulesBridge::wholeNumber(const QString& text) const
{
    const auto number = parseWholeNumber(text.toStdString());
    // Text that does not parse gives an invalid variant, which a script can tell apart from a
    // parsed 0.
    return number ? QVariant::fromValue(static_cast<qint64>(*number)) : QVariant();
}

QVariant ConfigRulesBridge::keepAliveMessage(const QString& text) const
{
    return configRulesMessage(validateKeepAliveInterval(text.toStdString()));
}

QVariant ConfigRulesBridge::testUrlMessage(const QString& text) const
{
    return configRulesMessage(validateTestUrl(text.toStdString()));
}

QStringList ConfigRulesBridge::logLevels() const
{
    QStringList out;
    for (LogLevel level : enumValues<LogLevel>()) {
        out.append(configRulesText(enumName(level)));
    }
    return out;
}

bool ConfigRulesBridge::switchOn(const QString& field, const QVariant& member) const
{
    const auto mapping = enumSwitchFor(field.toStdString());
    // An unknown field reads as off, and so does any member other than the one mapped to on. What
    // switchMember returns for on therefore reads back as on here.
    return mapping && member.toString() == configRulesText(mapping->on);
}

QString ConfigRulesBridge::switchMember(const QString& field, bool on) const
{
    const auto mapping = enumSwitchFor(field.toStdString());
    // An unknown field gives a null string rather than a member name, so callers should check for
    // empty text before storing it.
    return mapping ? configRulesText(on ? mapping->on : mapping->off) : QString();
}

QVariantList ConfigRulesBridge::remoteUserAgents() const
{
    QVariantList out;
    AccelModule* module = AccelModule::instance();
    // The module instance can be absent; the list is then empty, just as when there are no remote
    // agents.
    if (!module) {
        return out;
    }
    for (const UserAgentOption& option : module->appConfig().userAgents()) {
        out.append(QVariantMap {{QStringLiteral("label"), QString::fromStdString(option.label)},
            {QStringLiteral("value"), QString::fromStdString(option.value)}});
    }
    return out;
}

QVariantList ConfigRulesBridge::userAgentOptions(const QVariantList& remote, const QString& defaultText) const
{
    QVariantList out;
    for (const UserAgentChoice& choice :
        userAgentChoices(configRulesRemote(remote), defaultText.toStdString())) {
        out.append(
            QVariantMap {{QStringLiteral("value"),
                             choice.value ? QVariant(QString::fromStdString(*choice.value)) : QVariant()},
                {QStringLiteral("text"), QString::fromStdString(choice.text)}});
    }
    return out;
}

QString ConfigRulesBridge::userAgentSubtitle(
    const QVariantList& remote, const QVariant& value, const QString& defaultText) const
{
    // Null and invalid both mean that no agent is set, while an empty string still counts as a set
    // value.
    const std::optional<std::string> current
        = value.isNull() || !value.isValid() ? std::nullopt : std::optional(value.toString().toStdString());
    // The namespace is spelled out because the method of the same name hides the free function
    // here; submitPorts needs it for the same reason.
    return QString::fromStdString(
        quenzit::userAgentSubtitle(configRulesRemote(remote), current, defaultText.toStdString()));
}

QVariant ConfigRulesBridge::portMessage(const QStringList& texts, int index) const
{
    // Checked before the cast, as -1 would turn into a huge unsigned index.
    if (index < 0 || index >= static_cast<int>(kPortFieldCount)) {
        return {};
    }
    return configRulesMessage(
        validatePortField(configRulesPortTexts(texts), static_cast<std::size_t>(index)));
}

QVariantMap ConfigRulesBridge::submitPorts(const QStringList& texts, bool expanded) const
{
    const PortSubmit result = quenzit::submitPorts(configRulesPortTexts(texts), expanded);
    QVariantList messages;
    for (const auto& message : result.messages) {
        // Entries without a message are appended as well, so a message's place in the list still
        // matches its place in the result.
        messages.append(configRulesMessage(message));
    }
    // Stays invalid when the submit yields no ports, so a script can tell a refused submit from an
    // accepted one by this entry alone.
    QVariant ports;
    if (result.ports) {
        QVariantList list;
        for (std::int64_t port : *result.ports) {
            list.append(QVariant::fromValue(static_cast<qint64>(port)));
        }
        ports = list;
    }
    return {{QStringLiteral("messages"), messages}, {QStringLiteral("ports"), ports},
        {QStringLiteral("expand"), result.expand}};
}

} // namespace quenzit
