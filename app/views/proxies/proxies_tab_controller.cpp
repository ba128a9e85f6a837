/*
 * Feeds the proxies tab bar from a ProxiesScope: one subscription keeps a trimmed copy of the
 * groups in m_shown, another passes the tab names to m_logic, which owns the selected index. New
 * names and user selections both go through m_logic, and the index is compared before and after to
 * decide which signals to send. A chosen group name travels back through a hook to the scope,
 * which stores it. follow() has to run again whenever the scope or its container changes.
 */
#include "proxies_tab_controller.h"

#include "providers/proxy_state_holders.h"

#include <QTimer>

namespace quenzit {

ProxiesTabController::ProxiesTabController(QObject* parent)
    : QObject(parent)
    , m_logic(ProxiesTabLogic::Hooks {[this](std::function<void()> work) {
                                          // After the frame that shows the tab.
                                          QTimer::singleShot(0, this, [work = std::move(work)] { work(); });
                                      },
          [this](const std::string& name) {
              // The logic may call this hook later than the selection that caused it, when the
              // scope could already be gone, so the pointer is checked at call time.
              if (m_scope)
                  m_scope->updateCurrentGroupName(QString::fromStdString(name));
          },
          [this] { emit tabsChanged(); }})
{ }

void ProxiesTabController::setScope(ProxiesScope* scope)
{
    // Setting the same scope again stops here, which keeps the subscriptions and the selected tab
    // undisturbed.
    if (!followProxiesScope(m_scope, scope, this, &ProxiesTabController::follow))
        return;
    emit scopeChanged();
    follow();
}

void ProxiesTabController::follow()
{
    m_namesSubscription = {};
    m_shownSubscription = {};
    ProviderContainer* box = m_scope ? m_scope->container() : nullptr;
    if (!box) {
        // Empty groups and empty names are both passed on, so tabs of a former container do not
        // linger.
        m_shown = {};
        emit shownChanged();
        deliver({});
        return;
    }
    // Copies just the headings and layout values the tabs need, leaving out each group's proxies.
    // Subscribed before the names, so that m_shown is already filled when a delivered name list
    // makes currentGroup() look into it.
    m_shownSubscription = box->listen(
        quenzit::select(proxiesTabStateProvider,
            [](const ProxiesTabState& state) {
                Shown shown;
                shown.columns = state.columns;
                shown.cardType = state.proxyCardType;
                shown.groups.reserve(state.groups.size());
                for (const Group& group : state.groups)
                    shown.groups.push_back({group.name, group.type, group.testUrl});
                return shown;
            }),
        [this](const Shown*, const Shown& next) {
            m_shown = next;
            emit shownChanged();
            emit currentGroupChanged();
        },
        true);
    m_namesSubscription = box->listen(
        proxiesTabControllerStateProvider,
        [this](const auto*, const auto& next) {
            deliver(TabNames {next.a, next.b});
        },
        true);
}

void ProxiesTabController::deliver(const TabNames& names)
{
    // m_logic may move the index or keep it when the names change, so the signals depend on
    // comparing both values: going from 2 to 2 sends neither.
    const int before = m_logic.currentIndex();
    m_logic.deliver(names);
    if (before != m_logic.currentIndex()) {
        emit currentIndexChanged();
        emit currentGroupChanged();
    }
}

QStringList ProxiesTabController::names() const
{
    QStringList out;
    for (const std::string& name : m_logic.names())
        out.append(QString::fromStdString(name));
    return out;
}

QString ProxiesTabController::cardType() const
{
    const std::string_view text = enumName(m_shown.cardType);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant ProxiesTabController::currentGroup() const
{
    // Names and groups arrive through separate subscriptions, so the index can briefly point past
    // the groups. With three groups, index 3 gives an empty variant instead of reading out of
    // range.
    const int at = m_logic.currentIndex();
    if (!m_logic.hasTabs() || at < 0 || at >= groupCount())
        return {};
    const Shown::Heading& group = m_shown.groups[static_cast<std::size_t>(at)];
    const std::string_view type = enumText(group.type);
    return QVariantMap {{QStringLiteral("name"), QString::fromStdString(group.name)},
        {QStringLiteral("type"), QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()))},
        {QStringLiteral("testUrl"),
            group.testUrl ? QVariant(QString::fromStdString(*group.testUrl)) : QVariant()}};
}

void ProxiesTabController::select(int index)
{
    // Signals follow the index m_logic ends up with, not the one requested, so selecting the
    // current tab again stays quiet.
    const int before = m_logic.currentIndex();
    m_logic.select(index);
    if (before != m_logic.currentIndex()) {
        emit currentIndexChanged();
        emit currentGroupChanged();
    }
}

} // namespace quenzit
