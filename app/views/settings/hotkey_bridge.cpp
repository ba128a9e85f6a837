/*
 * Carries hotkey decisions between QML and the typed rules: variants are parsed into bindings, the
 * rules decide, and the result goes back as a variant, a name or a text. The bridge keeps no
 * state, so QML passes in the current binding or list with each call. Two helpers do the parsing
 * and turn exceptions into a logged warning, leaving each method to choose its fallback.
 */
#include "views/settings/hotkey_bridge.h"

#include "common/text/key_labels.h"
#include "core/settings/hotkey_rules.h"

#include <QDebug>

#include <exception>

namespace quenzit {

namespace {

std::optional<HotKeyAction> hotKeyBindingOf(const QVariant& value)
{
    try {
        return hotKeyActionFromVariant(value);
    } catch (const std::exception& error) {
        qWarning() << "not a hotkey binding:" << error.what();
        // Callers see a malformed binding as no binding at all, and no exception reaches QML.
        return std::nullopt;
    }
}

std::vector<HotKeyAction> hotKeyListOf(const QVariant& value)
{
    try {
        return hotKeyActionsFromVariant(value);
    } catch (const std::exception& error) {
        qWarning() << "not a list of hotkey bindings:" << error.what();
        // A malformed list counts as an empty one.
        return {};
    }
}

QString hotKeyText(std::string_view text)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QStringList HotKeyRulesBridge::actions() const
{
    QStringList names;
    for (HotAction action : enumValues<HotAction>())
        names.append(hotKeyText(enumName(action)));
    return names;
}

QString HotKeyRulesBridge::subtitle(const QVariant& binding, const QString& noHotKey) const
{
    const std::optional<HotKeyAction> parsed = hotKeyBindingOf(binding);
    return parsed ? QString::fromStdString(hotKeySubtitle(*parsed, noHotKey.toStdString())) : noHotKey;
}

QVariant HotKeyRulesBridge::record(
    const QVariant& binding, double key, const QString& kind, const QVariantList& heldKeys) const
{
    const std::optional<HotKeyAction> current = hotKeyBindingOf(binding);
    // The range is checked before the cast, since converting a double that does not fit 32 bits is
    // undefined. For example, 4294967296 is one above 0xFFFFFFFF and returns the binding as it
    // came.
    if (!current || key < 0 || key > 0xFFFFFFFF)
        return binding;
    std::vector<std::uint32_t> held;
    for (const QVariant& each : heldKeys)
        held.push_back(static_cast<std::uint32_t>(each.toDouble()));
    // A kind other than "up" and "repeat" counts as a key going down.
    const KeyEventKind eventKind = kind == QLatin1String("up") ? KeyEventKind::up
        : kind == QLatin1String("repeat")                      ? KeyEventKind::repeat
                                                               : KeyEventKind::down;
    // Only the action is taken from the current binding; the rest of the new one is worked out
    // from the event and the held keys. When nothing is recorded, the caller gets its own variant
    // back untouched.
    const std::optional<HotKeyAction> recorded
        = recordHotKey(current->action, {static_cast<std::uint32_t>(key), eventKind}, held);
    return recorded ? hotKeyActionToVariant(*recorded) : binding;
}

QString HotKeyRulesBridge::confirm(const QVariant& binding, const QVariant& stored) const
{
    const std::optional<HotKeyAction> edited = hotKeyBindingOf(binding);
    // An unreadable binding is answered like an unfinished one, so it is not stored.
    if (!edited)
        return QStringLiteral("incomplete");
    switch (confirmHotKey(*edited, hotKeyListOf(stored))) {
    case HotKeyConfirm::store:
        return QStringLiteral("store");
    case HotKeyConfirm::conflict:
        return QStringLiteral("conflict");
    case HotKeyConfirm::incomplete:
        break;
    }
    return QStringLiteral("incomplete");
}

QVariantList HotKeyRulesBridge::updateOrAdd(const QVariant& list, const QVariant& binding) const
{
    const std::optional<HotKeyAction> parsed = hotKeyBindingOf(binding);
    std::vector<HotKeyAction> current = hotKeyListOf(list);
    // Without a readable binding the list comes back as parsed, with nothing added.
    if (!parsed)
        return hotKeyActionsToVariant(current);
    return hotKeyActionsToVariant(updateOrAddHotKeyAction(std::move(current), *parsed));
}

QString HotKeyRulesBridge::keyLabel(double key) const
{
    if (key < 0 || key > 0xFFFFFFFF)
        return QStringLiteral("Unknown");
    // Qualified, because the plain name would find this member, which takes a double and would
    // call itself.
    return hotKeyText(quenzit::keyLabel(static_cast<std::uint32_t>(key)));
}

QString HotKeyRulesBridge::modifierLabel(const QString& modifier) const
{
    const std::optional<KeyboardModifier> parsed = enumFromName<KeyboardModifier>(modifier.toStdString());
    return parsed ? hotKeyText(quenzit::modifierLabel(*parsed)) : QStringLiteral("Unknown");
}

double HotKeyRulesBridge::sliderValue(double scale) const
{
    return textScaleSliderValue(scale);
}

QString HotKeyRulesBridge::percent(double scale) const
{
    return QString::fromStdString(textScalePercent(scale));
}

} // namespace quenzit
