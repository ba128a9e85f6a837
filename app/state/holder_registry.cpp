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

QStringList HolderRegistry::names() const
{
    QStringList result = m_bindings.keys();
    result.sort();
    return result;
}

} // namespace quenzit
