/*
 * Holds the rules for recording, showing, checking and storing hotkey bindings, and the text scale
 * slider's arithmetic. A key event becomes a binding in recordHotKey, confirmHotKey judges it
 * against the stored ones, and updateOrAddHotKeyAction yields the list to store. Screens see
 * bindings as variants; the conversions go through the JSON form in both directions, and
 * registerHotKeyActions connects them to the holder.
 */
#include "core/settings/hotkey_rules.h"

#include "common/text/key_labels.h"
#include "providers/screen_holders.h"
#include "providers/settings_holders.h"
#include "state/holder_registry.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quenzit {

std::optional<HotKeyAction> recordHotKey(
    HotAction action, const KeyboardKeyEvent& event, std::span<const std::uint32_t> heldKeys)
{
    if (event.kind == KeyEventKind::up)
        return std::nullopt;
    HotKeyAction binding;
    binding.action = action;
    binding.key = event.physicalKey;
    binding.modifiers = hotKeyModifiers(event.physicalKey, heldKeys);
    return binding;
}

std::string_view modifierLabel(KeyboardModifier modifier)
{
    const auto keys = modifierKeys(modifier);
    // A modifier without physical keys gets a fixed label, since front() on an empty range is
    // undefined.
    return keys.empty() ? std::string_view("Unknown") : keyLabel(keys.front());
}

std::string hotKeySubtitle(const HotKeyAction& binding, std::string_view noHotKey)
{
    if (!binding.key)
        return std::string(noHotKey);
    // Every key of the combination joined the same way: "ALT+CTRL+K".
    std::string text;
    for (KeyboardModifier modifier : binding.modifiers) {
        text += modifierLabel(modifier);
        text += '+';
    }
    // The key is 64-bit but keyLabel takes 32 bits. Without the range test a stored 0x100070004
    // would be cut to 0x70004 and show the label of a different key.
    const std::int64_t key = *binding.key;
    text += key >= 0 && key <= 0xFFFFFFFF ? keyLabel(static_cast<std::uint32_t>(key))
                                          : std::string_view("Unknown");
    return text;
}

HotKeyConfirm confirmHotKey(const HotKeyAction& edited, const std::vector<HotKeyAction>& stored)
{
    // any_of over an empty set is false, so a key with no modifiers is incomplete as well.
    const bool registrable = std::any_of(edited.modifiers.begin(), edited.modifiers.end(),
        [](KeyboardModifier m) { return m != KeyboardModifier::capsLock && m != KeyboardModifier::fn; });
    if (!edited.key || !registrable)
        return HotKeyConfirm::incomplete;
    // edited.key is known to hold a value here, so stored bindings without a key cannot match. The
    // action is not compared, so confirming a binding unchanged gives conflict.
    const bool taken = std::any_of(stored.begin(), stored.end(), [&edited](const HotKeyAction& each) {
        return each.key == edited.key && each.modifiers == edited.modifiers;
    });
    return taken ? HotKeyConfirm::conflict : HotKeyConfirm::store;
}

std::vector<HotKeyAction> updateOrAddHotKeyAction(std::vector<HotKeyAction> list, const HotKeyAction& binding)
{
    // The list is a copy, so the caller's own stays as it was. Replacing in place keeps the
    // action's position; later entries for the same action, if there are any, are left alone.
    const auto found = std::find_if(list.begin(), list.end(),
        [&binding](const HotKeyAction& each) { return each.action == binding.action; });
    if (found != list.end())
        *found = binding;
    else
        list.push_back(binding);
    return list;
}

double textScaleSliderValue(double scale)
{
    // std::clamp would hand NaN back unchanged, because its comparisons are all false. Infinities
    // also become 1.0 here and not the nearer end.
    if (!std::isfinite(scale))
        return 1.0;
    return std::clamp(scale, kTextScaleMin, kTextScaleMax);
}

std::string textScalePercent(double scale)
{
    // std::round rounds halves away from zero; the small nudge reads a scale such as 1.005,
    // whose product is 100.4999..., as the half it was written as.
    const double percent = scale * 100.0;
    // The nudge grows with the size of the number, as floating-point error does, and copysign
    // points it away from zero. For 1.005 it adds about 0.0000001, which lifts 100.4999... over
    // the half, so the result is "101%".
    const double nudged = percent + std::copysign(1e-9 * std::max(1.0, std::fabs(percent)), percent);
    return std::to_string(static_cast<long long>(std::round(nudged))) + "%";
}

QVariant hotKeyActionToVariant(const HotKeyAction& binding)
{
    return jsonToVariant(toJson(binding));
}

HotKeyAction hotKeyActionFromVariant(const QVariant& input)
{
    // A value from script can arrive wrapped in a QJSValue. It is unwrapped first, because the
    // type test below would otherwise see the wrapper and refuse a proper map.
    const QVariant value
        = input.metaType() == QMetaType::fromType<QJSValue>() ? input.value<QJSValue>().toVariant() : input;
    if (value.metaType().id() != QMetaType::QVariantMap)
        throw std::invalid_argument("a hotkey binding must be a map");
    // HotKeyAction::fromJson takes the Json type and not Qt's, so the map crosses over as compact
    // JSON text.
    const QByteArray text
        = QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact);
    return HotKeyAction::fromJson(Json::parse(text.toStdString()));
}

QVariantList hotKeyActionsToVariant(const std::vector<HotKeyAction>& list)
{
    QVariantList out;
    for (const HotKeyAction& binding : list)
        out.append(hotKeyActionToVariant(binding));
    return out;
}

std::vector<HotKeyAction> hotKeyActionsFromVariant(const QVariant& input)
{
    const QVariant value
        = input.metaType() == QMetaType::fromType<QJSValue>() ? input.value<QJSValue>().toVariant() : input;
    // The type must match exactly: a QStringList is refused although Qt could convert it.
    if (value.metaType().id() != QMetaType::QVariantList)
        throw std::invalid_argument("hotkey bindings must be a list");
    std::vector<HotKeyAction> out;
    // One bad entry throws out of the whole conversion, so a partly read list is never returned.
    for (const QVariant& each : value.toList())
        out.push_back(hotKeyActionFromVariant(each));
    return out;
}

void registerHotKeyActions(HolderRegistry& registry)
{
    // Reading gives the screen a plain copy of the list. Writing converts the whole value before a
    // new Shared list is made, so an invalid entry raises and yields no list.
    registry.addWritable(
        hotKeyActionsProvider,
        [](const Shared<std::vector<HotKeyAction>>& list) { return QVariant(hotKeyActionsToVariant(*list)); },
        [](const QVariant& value) {
            return Shared<std::vector<HotKeyAction>>(hotKeyActionsFromVariant(value));
        });
}

} // namespace quenzit
