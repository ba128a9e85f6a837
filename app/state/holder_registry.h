#pragma once

#include "state/holder_binding.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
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

    // A new binding to the named holder, owned by the caller (QML collects it when unused);
    // null for a name that is not registered.
    Q_INVOKABLE quenzit::HolderBinding* bind(const QString& name);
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
};

} // namespace quenzit
