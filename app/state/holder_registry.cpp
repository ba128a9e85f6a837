/*
 * Hands screens a new binding by holder name, or by family name and key, by running the maker
 * stored under that name at registration. A name must be registered before it is asked for; an
 * unknown one gives a logged warning and null instead of an exception, so callers have to test the
 * result.
 */
#include "state/holder_registry.h"

#include <QLoggingCategory>

namespace quenzit {

namespace {
Q_LOGGING_CATEGORY(lcRegistry, "quenzit.state.registry")
}

HolderRegistry::HolderRegistry(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container)
{ }

HolderBinding* HolderRegistry::bind(const QString& name)
{
    auto found = m_bindings.constFind(name);
    if (found == m_bindings.constEnd()) {
        qCWarning(lcRegistry) << "no holder named" << name << "is open to screens";
        return nullptr;
    }
    return (*found)();
}

HolderBinding* HolderRegistry::bindMember(const QString& family, const QVariant& key)
{
    auto found = m_families.constFind(family);
    if (found == m_families.constEnd()) {
        qCWarning(lcRegistry) << "no family named" << family << "is open to screens";
        return nullptr;
    }
    HolderBinding* binding = (*found)(key);
    if (!binding) {
        qCWarning(lcRegistry) << family << "takes no key" << key;
    }
    return binding;
}

std::optional<qint64> idKeyFromVariant(const QVariant& key)
{
    // A double falls to the default, since above 2^53 it no longer tells neighbouring ids apart.
    // The text "42" gives 42, while "42x" gives nothing.
    switch (key.metaType().id()) {
    case QMetaType::QString: {
        bool ok = false;
        const qint64 id = key.toString().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return key.toLongLong();
    default:
        return std::nullopt;
    }
}

QStringList HolderRegistry::names() const
{
    QStringList result = m_bindings.keys();
    // QHash returns its keys in no fixed order; sorting makes the list repeatable.
    result.sort();
    return result;
}

} // namespace quenzit
