#pragma once

#include "enum/enum_table.h"
#include "state/holder_binding.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>

namespace quenzit {

// The holders that screens may bind to, by their text form ("coreStatusProvider",
// "queryProvider(QueryTag.proxies)"), over one container or scope. QML calls bind(name) and
// keeps the returned binding for as long as it shows the value.
class HolderRegistry : public QObject {
    Q_OBJECT

public:
    explicit HolderRegistry(ProviderContainer& container, QObject* parent = nullptr);

    // A read-only holder; toVariant turns its state into what QML shows.
    template <class H, class ToVariant> void add(const H& holder, ToVariant toVariant)
    {
        m_bindings.insert(holder.toString(), [this, holder = keep(holder), toVariant] {
            return HolderBinding::create(m_container, unwrap(holder), toVariant);
        });
    }

    template <class H> void add(const H& holder)
    {
        add(holder, [](const StateOf<H>& value) { return QVariant::fromValue(value); });
    }

    // A notifier holder that QML may also store into; fromVariant turns a QML value into a state.
    template <class H, class ToVariant, class FromVariant>
    void addWritable(const H& holder, ToVariant toVariant, FromVariant fromVariant)
    {
        m_bindings.insert(holder.toString(), [this, holder = keep(holder), toVariant, fromVariant] {
            auto writer = [this, holder, fromVariant](const QVariant& value) {
                m_container.notifier(unwrap(holder))->setState(fromVariant(value));
            };
            return HolderBinding::create(m_container, unwrap(holder), toVariant, writer);
        });
    }

    template <class H> void addWritable(const H& holder)
    {
        addWritable(
            holder, [](const StateOf<H>& value) { return QVariant::fromValue(value); },
            [](const QVariant& value) { return value.value<StateOf<H>>(); });
    }

    // One field of a notifier holder's record under its own name ("appSettingProvider.testUrl"):
    // the binding is told only when get(record) changes, and a write stores a copy of the current
    // record in which set(record, value) replaced that field alone. fromVariant turns a QML value
    // into the field's type and raises for one it cannot take.
    template <class H, class Get, class Set, class ToVariant, class FromVariant>
    void addField(
        const QString& name, const H& holder, Get get, Set set, ToVariant toVariant, FromVariant fromVariant)
    {
        m_bindings.insert(name, [this, name, holder = keep(holder), get, set, toVariant, fromVariant] {
            auto writer = [this, holder, set, fromVariant](const QVariant& value) {
                auto next = fromVariant(value);
                m_container.notifier(unwrap(holder))->update([&](StateOf<H> record) {
                    set(record, next);
                    return record;
                });
            };
            return HolderBinding::createNamed(
                name, m_container, select(unwrap(holder), get), toVariant, writer);
        });
    }

    // A family whose members screens bind by the family's name and a key
    // (Holders.bindMember("genColorSchemeProvider", "dark")). keyFromVariant turns what QML passes
    // into a key, or into nothing for a value the family takes no key from.
    template <class F, class KeyFromVariant, class ToVariant>
    void addFamily(const F& family, KeyFromVariant keyFromVariant, ToVariant toVariant)
    {
        m_families.insert(
            family.toString(), [this, family = &family, keyFromVariant, toVariant](const QVariant& key) {
                const std::optional<typename F::Key> parsed = keyFromVariant(key);
                return parsed ? HolderBinding::create(m_container, (*family)(*parsed), toVariant) : nullptr;
            });
    }

    // A new binding to the named holder, owned by the caller (QML collects it when unused);
    // null for a name that is not registered.
    Q_INVOKABLE quenzit::HolderBinding* bind(const QString& name);
    // A new binding to the member of the named family for the key; null for an unknown family or
    // a key it does not take.
    Q_INVOKABLE quenzit::HolderBinding* bindMember(const QString& family, const QVariant& key);
    Q_INVOKABLE QStringList names() const;

private:
    // Plain holders are constants and kept by address; family members are small values.
    template <class H> static auto keep(const H& holder)
    {
        if constexpr (H::isMember) {
            return holder;
        } else {
            return &holder;
        }
    }
    template <class K> static const auto& unwrap(const K& kept)
    {
        if constexpr (std::is_pointer_v<K>) {
            return *kept;
        } else {
            return kept;
        }
    }

    ProviderContainer& m_container;
    QHash<QString, std::function<HolderBinding*()>> m_bindings;
    QHash<QString, std::function<HolderBinding*(const QVariant&)>> m_families;
};

// Family keys from QML: an enumeration by its value name ("dark"), and a 64-bit id as decimal
// text (or a whole integer), never through a QML number, which cannot hold every id.
template <TabledEnum E> std::optional<E> enumKeyFromVariant(const QVariant& key)
{
    if (key.metaType().id() != QMetaType::QString) {
        return std::nullopt;
    }
    return enumFromName<E>(key.toString().toStdString());
}
std::optional<qint64> idKeyFromVariant(const QVariant& key);

} // namespace quenzit
