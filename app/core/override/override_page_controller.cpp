/*
 * Mirrors one profile's override state for the page and writes the user's choices back through a
 * ProviderContainer. attach() drops the old subscriptions and builds new ones whose callbacks
 * store a value and emit only when it differs; a new handle or profile id leads back there through
 * reattach(). The setters for mode and script leave the cached members alone and update the
 * profile through its notifier, so those members change only in the listeners. leave() works once
 * per controller and needs no attachment.
 */
#include "core/override/override_page_controller.h"

#include "common/log/common_print.h"
#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "core/actions/setup_action.h"
#include "providers/apply_input_holders.h"
#include "providers/clash_config_holder.h"
#include "providers/custom_overwrite_holders.h"
#include "providers/database_lists.h"
#include "providers/global_state.h"
#include "providers/profile_state_holders.h"
#include "providers/profiles_holders.h"
#include "providers/proxy_groups_holders.h"
#include "providers/rules_holders.h"
#include "state/async_read.h"

namespace quenzit {

namespace {

QString overrideEnumText(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Takes the container and id by value and nothing of the controller, so the fill does not depend
// on the page staying open. The container is used again after the wait and must still exist then.
QCoro::Task<> overrideQuickFill(ProviderContainer* container, std::int64_t profileId)
{
    const ClashConfig config
        = co_await readAsyncValue<ClashConfig>(*container, clashConfigProvider(profileId));
    db::Database* database = container->read(databaseProvider);
    co_await database->setProfileCustomData(profileId, config.proxyGroups, config.rules);
}

} // namespace

struct OverridePageController::Attached {
    Subscription type;
    Subscription profile;
    Subscription config;
    Subscription groupCount;
    Subscription ruleCount;
    Subscription groups;
    Subscription rules;
    Subscription lookup;
};

OverridePageController::OverridePageController(QObject* parent)
    : QObject(parent)
{ }

// Defined here because destroying the unique_ptr needs the complete Attached type, which the
// header only declares.
OverridePageController::~OverridePageController() = default;

void OverridePageController::setContainerHandle(QObject* handle)
{
    if (handle == m_containerHandle) {
        return;
    }
    m_containerHandle = handle;
    emit containerHandleChanged();
    reattach();
}

void OverridePageController::setProfileId(const QString& id)
{
    if (id == m_profileId) {
        return;
    }
    m_profileId = id;
    emit profileIdChanged();
    reattach();
}

void OverridePageController::setKeepCustomData(bool keep)
{
    if (keep == m_keepCustomData) {
        return;
    }
    m_keepCustomData = keep;
    emit keepCustomDataChanged();
    // Before the first attach the flag is only stored; attach() reads it later through
    // attachCustom(). Afterwards only the custom subscriptions are rebuilt and the other three
    // stay.
    if (m_attached) {
        attachCustom();
    }
}

void OverridePageController::componentComplete()
{
    m_complete = true;
    attach();
}

void OverridePageController::reattach()
{
    // While QML builds the element, classBegin() holds m_complete false, so setting two properties
    // does not attach twice; componentComplete() does it once. An object made in C++ counts as
    // complete but waits for its first attach().
    if (m_complete && m_attachAsked) {
        attach();
    }
}

ProviderContainer* OverridePageController::container() const
{
    return containerOf(m_containerHandle);
}

std::optional<std::int64_t> OverridePageController::id() const
{
    bool ok = false;
    const qint64 value = m_profileId.toLongLong(&ok);
    // Text that is not a whole number, the empty string included, means no profile: "42" gives 42,
    // "42a" gives none.
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// The banner is computed from counts and flags and not stored, so a caller must take `before`
// ahead of changing any of them.
void OverridePageController::updateBanner(bool before)
{
    if (before != bannerShown()) {
        emit bannerShownChanged();
    }
}

void OverridePageController::attach()
{
    // Set before the container check, so an attach that finds no container is still made up for
    // when a handle arrives.
    m_attachAsked = true;
    m_attached.reset();
    ProviderContainer* target = container();
    if (!target) {
        return;
    }
    // Must exist before attachCustom() below, which dereferences it without a check.
    m_attached = std::make_unique<Attached>();
    const std::optional<std::int64_t> profile = id();
    m_attached->type = target->listen(
        overwriteTypeProvider(profile),
        [this](const auto*, const OverwriteType& type) {
            const QString text = overrideEnumText(enumName(type));
            if (text != m_overwriteType) {
                m_overwriteType = text;
                emit overwriteTypeChanged();
            }
        },
        true);
    m_attached->profile = target->listen(
        profileProvider(profile),
        [this](const auto*, const std::optional<Profile>& next) {
            // No profile and a profile without a script both give the empty text.
            const QString text = next && next->scriptId ? QString::number(*next->scriptId) : QString();
            if (text != m_scriptId) {
                m_scriptId = text;
                emit scriptIdChanged();
            }
        },
        true);
    if (profile) {
        m_attached->config = target->listen(
            clashConfigProvider(*profile),
            [this](const auto*, const AsyncValue<ClashConfig>& config) {
                const bool before = bannerShown();
                // Passing the current flags as the fallback keeps them through a state that
                // carries no value, so the banner does not flicker during a reload.
                const ConfigFlags next = configFlagsOf(config, m_flags);
                if (next != m_flags) {
                    m_flags = next;
                    emit configFlagsChanged();
                }
                updateBanner(before);
            },
            true);
    }
    attachCustom();
}

void OverridePageController::attachCustom()
{
    // Callers make sure m_attached is set. The five subscriptions are emptied first, so switching
    // keepCustomData off ends here with them dropped, while the counts keep their last values.
    Attached& attached = *m_attached;
    attached.groupCount = {};
    attached.ruleCount = {};
    attached.groups = {};
    attached.rules = {};
    attached.lookup = {};
    const std::optional<std::int64_t> profile = id();
    ProviderContainer* target = container();
    if (!m_keepCustomData || !profile || !target) {
        return;
    }
    // Builds the listener for either count from a pointer to its member. The inner lambda copies
    // that pointer, so it stays valid after this function returns. Example: with hasProxyGroups
    // set, a group count going from -1 to 0 emits countsChanged, then bannerShownChanged, as the
    // banner goes from hidden to shown.
    const auto onCount = [this](qint64 OverridePageController::*count) {
        return [this, count](const auto*, const AsyncValue<std::int64_t>& value) {
            const bool before = bannerShown();
            // A state without a value keeps the old count; at the start that is -1, which is not 0
            // and so shows no banner.
            const qint64 next = value.valueOrNull() ? *value.valueOrNull() : this->*count;
            if (next != this->*count) {
                this->*count = next;
                emit countsChanged();
            }
            updateBanner(before);
        };
    };
    attached.groupCount = target->listen(
        proxyGroupsCountProvider(*profile), onCount(&OverridePageController::m_proxyGroupCount), true);
    attached.ruleCount = target->listen(
        customRulesCountProvider(*profile), onCount(&OverridePageController::m_customRuleCount), true);
    // The page uses none of these three values; the empty callbacks are there only to hold the
    // subscriptions.
    attached.groups = target->listen(proxyGroupsProvider(*profile), [](const auto*, const auto&) {});
    attached.rules = target->listen(profileCustomRulesProvider(*profile), [](const auto*, const auto&) {});
    attached.lookup = target->listen(customOverwriteDateProvider(*profile), [](const auto*, const auto&) {});
}

void OverridePageController::setOverwriteType(const QString& type)
{
    const std::optional<OverwriteType> parsed = enumFromName<OverwriteType>(type.toStdString());
    const std::optional<std::int64_t> profile = id();
    ProviderContainer* target = container();
    // An unknown mode name stops here and leaves the profile as it was.
    if (!parsed || !profile || !target) {
        return;
    }
    target->notifier(profilesProvider)->updateProfile(*profile, [type = *parsed](const Profile& current) {
        Profile next = current;
        next.overwriteType = type;
        return next;
    });
}

void OverridePageController::chooseScript(const QString& scriptId)
{
    bool ok = false;
    const qint64 tapped = scriptId.toLongLong(&ok);
    const std::optional<std::int64_t> profile = id();
    ProviderContainer* target = container();
    if (!ok || !profile || !target) {
        return;
    }
    target->notifier(profilesProvider)->updateProfile(*profile, [tapped](const Profile& current) {
        Profile next = current;
        // The toggle compares with the script id of the profile handed to the updater, not with
        // m_scriptId, which is only the page's copy.
        next.scriptId = toggledScriptId(current.scriptId, tapped);
        return next;
    });
}

void OverridePageController::quickFill()
{
    const std::optional<std::int64_t> profile = id();
    ProviderContainer* target = container();
    if (!profile || !target) {
        return;
    }
    // Returns at once; the lists are replaced later, when the configuration has loaded.
    runDetached(overrideQuickFill(target, *profile));
}

void OverridePageController::leave()
{
    // m_left is never cleared, so a second call does nothing. The request is counted even without
    // a container, which keeps applyRequests at 0 or 1.
    if (m_left) {
        return;
    }
    m_left = true;
    ++m_applyRequests;
    emit applyRequestsChanged();
    ProviderContainer* target = container();
    if (!target) {
        return;
    }
    // Comes ahead of the global container check, so a hook also runs for a container that is not
    // the app's.
    if (m_applyHook) {
        m_applyHook(*target);
        return;
    }
    // A container of a test's or the gallery's own has no kernel to apply to.
    GlobalState& global = GlobalState::instance();
    if (!global.hasContainer() || &global.container() != target) {
        return;
    }
    try {
        target->notifier(setupActionProvider)->autoApplyProfile();
    } catch (const std::exception& failure) {
        // An exception thrown by the call is logged and goes no further, so it cannot disturb the
        // closing of the page.
        commonPrint().log(
            std::string("override page: no apply on leaving: ") + failure.what(), LogLevel::warning);
    }
}

} // namespace quenzit
