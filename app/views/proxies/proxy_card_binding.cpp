/*
 * Gives one proxy card its delay, description and selected or pinned state, reading them only when
 * asked. The setters drop what was followed for their half and emit change signals; the next
 * getter then runs ensureEntry or ensureGroup, which reads and subscribes anew. The entry half
 * depends on name, type and test URL, the group half on the group name, and both on the scope. The
 * fresh flags keep repeated getter calls from subscribing again.
 */
#include "proxy_card_binding.h"

#include "providers/proxy_state_holders.h"
#include "proxies_scope.h"

namespace quenzit {

ProxyCardBinding::ProxyCardBinding(QObject* parent)
    : QObject(parent)
{ }

ProxyCardBinding::~ProxyCardBinding() = default;

void ProxyCardBinding::setScope(ProxiesScope* scope)
{
    // A new preview is a new container: everything is read again from it.
    const bool moved = followProxiesScope(m_scope, scope, this, [this] {
        groupInputMoved();
        proxyInputMoved();
    });
    if (!moved)
        return;
    groupInputMoved();
    proxyInputMoved();
}

void ProxyCardBinding::setGroupName(const QString& name)
{
    if (m_groupName == name)
        return;
    m_groupName = name;
    groupInputMoved();
}

void ProxyCardBinding::setTestUrl(const QVariant& url)
{
    // Invalid and null variants are both stored as an invalid one, so going from one to the other
    // signals nothing.
    const QVariant plain = url.isNull() ? QVariant() : url;
    if (m_testUrl == plain && m_testUrl.isNull() == plain.isNull())
        return;
    m_testUrl = plain;
    proxyInputMoved();
}

void ProxyCardBinding::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    proxyInputMoved();
    // Whether this card is the selected or pinned one depends on its name too.
    emit groupChanged();
}

void ProxyCardBinding::setType(const QString& type)
{
    if (m_type == type)
        return;
    m_type = type;
    proxyInputMoved();
}

void ProxyCardBinding::proxyInputMoved()
{
    // The flag has to be cleared before the signals go out: a directly connected reader calls a
    // getter during the emit and would otherwise get the old proxy's values.
    m_entry.stop();
    m_entryFresh = false;
    emit proxyInputChanged();
    emit entryChanged();
}

void ProxyCardBinding::groupInputMoved()
{
    // m_selected and m_pinned keep their old values here; ensureGroup resets them before a getter
    // looks at them.
    m_selectedSubscription = {};
    m_pinnedSubscription = {};
    m_groupFresh = false;
    emit groupInputChanged();
    emit groupChanged();
}

void ProxyCardBinding::ensureEntry() const
{
    if (m_entryFresh)
        return;
    // Set before the work, so a getter called again while this runs returns at once instead of
    // following twice.
    m_entryFresh = true;
    m_entry = {};
    ProviderContainer* box = m_scope ? m_scope->container() : nullptr;
    // With no container or no name nothing is followed, and the description falls back to the type
    // text.
    if (!box || m_name.isEmpty()) {
        m_entry.description = m_type.toStdString();
        return;
    }
    std::optional<std::string> url;
    // A test URL that is not a string counts as none.
    if (m_testUrl.metaType().id() == QMetaType::QString)
        url = m_testUrl.toString().toStdString();
    auto* self = const_cast<ProxyCardBinding*>(this);
    m_entry.follow(*box, Proxy {m_name.toStdString(), m_type.toStdString(), std::nullopt}, url,
        [self](ProxyEntryWatch::Changed) { emit self->entryChanged(); });
}

void ProxyCardBinding::ensureGroup() const
{
    if (m_groupFresh)
        return;
    m_groupFresh = true;
    m_selected.reset();
    m_pinned.reset();
    ProviderContainer* box = m_scope ? m_scope->container() : nullptr;
    if (!box || m_groupName.isEmpty())
        return;
    auto* self = const_cast<ProxyCardBinding*>(this);
    const std::string group = m_groupName.toStdString();
    // Listening starts before the read, so a change between the two is not lost.
    m_selectedSubscription = box->listen(
        selectedProxyNameProvider(group), [self](const auto*, const std::optional<std::string>& next) {
            self->m_selected = next;
            emit self->groupChanged();
        });
    m_selected = box->read(selectedProxyNameProvider(group));
    m_pinnedSubscription
        = box->listen(proxyNameProvider(group), [self](const auto*, const std::optional<std::string>& next) {
              self->m_pinned = next;
              emit self->groupChanged();
          });
    m_pinned = box->read(proxyNameProvider(group));
}

QVariant ProxyCardBinding::delay() const
{
    ensureEntry();
    return m_entry.delay ? QVariant::fromValue(static_cast<qint64>(*m_entry.delay)) : QVariant();
}

QString ProxyCardBinding::description() const
{
    ensureEntry();
    return QString::fromStdString(m_entry.description);
}

bool ProxyCardBinding::selected() const
{
    ensureGroup();
    // A card without a name is never selected, even if the group's selected name is an empty text.
    return m_selected && !m_name.isEmpty() && *m_selected == m_name.toStdString();
}

bool ProxyCardBinding::pinned() const
{
    ensureGroup();
    return m_pinned && !m_name.isEmpty() && *m_pinned == m_name.toStdString();
}

} // namespace quenzit
