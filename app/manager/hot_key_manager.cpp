/*
 * Turns the list of hotkey bindings in the settings into platform registrations and a key press
 * into an application action. The container's listener stores each list whose contents differ from
 * the last one and starts a drain when none is running; the drain unregisters everything,
 * registers the usable bindings and repeats while a newer list is waiting. Listener, drain and key
 * callbacks meet only in the shared Registrations, which the drain alone holds strongly while it
 * is suspended.
 */
#include "manager/hot_key_manager.h"

#include "common/time/run_detached.h"
#include "common/time/timer_source.h"
#include "core/actions/common_action.h"
#include "core/actions/system_action.h"
#include "providers/settings_holders.h"

#include <QUuid>

#include <exception>
#include <optional>

namespace quenzit {

// Kept apart from the manager because a drain can be suspended in a service call when the manager
// is destroyed; the drain's own shared pointer keeps this state valid until it resumes.
struct HotKeyManager::Registrations {
    ProviderContainer& container;
    GlobalHotKeyService& service;
    // The last list seen, to skip notifications that change nothing.
    std::optional<std::vector<HotKeyAction>> seen;
    // The newest list not yet taken up by a re-registration.
    std::optional<std::vector<HotKeyAction>> pending;
    bool running = false;
    // Cleared by the destructor; the drain checks it before each list and a key callback before
    // each action.
    bool alive = true;
};

HotKeyManager::HotKeyManager(ProviderContainer& container, GlobalHotKeyService& service)
    : shared_(std::make_shared<Registrations>(Registrations {container, service, {}, {}, false, true}))
{
    std::weak_ptr<Registrations> weak = shared_;
    subscription_ = container.listen(
        hotKeyActionsProvider,
        [weak](const auto*, const auto& next) {
            const auto shared = weak.lock();
            // The lists are compared by content, so a new list object with equal bindings causes
            // no re-registration.
            if (!shared || (shared->seen && *shared->seen == *next))
                return;
            shared->seen = *next;
            // Replaces a list still waiting: if B and then C arrive while A is being registered, B
            // is skipped and C follows A.
            shared->pending = *next;
            if (!shared->running)
                runDetached(drain(shared));
        },
        true);
}

HotKeyManager::~HotKeyManager()
{
    shared_->alive = false;
    subscription_.close();
}

bool HotKeyManager::isUsable(const HotKeyAction& binding)
{
    if (!binding.key)
        return false;
    // One real modifier is enough: control with caps lock is usable, while caps lock with fn, or
    // no modifier, is not.
    for (const KeyboardModifier modifier : binding.modifiers) {
        if (modifier != KeyboardModifier::capsLock && modifier != KeyboardModifier::fn)
            return true;
    }
    return false;
}

void HotKeyManager::handleHotKeyAction(ProviderContainer& container, HotAction action)
{
    switch (action) {
    case HotAction::start:
        container.notifier(commonActionProvider)->updateStart();
        break;
    case HotAction::view:
        runDetached(container.notifier(systemActionProvider)->updateVisible());
        break;
    case HotAction::mode:
        container.notifier(commonActionProvider)->updateMode();
        break;
    case HotAction::proxy:
        container.notifier(systemActionProvider)->updateSystemProxy();
        break;
    case HotAction::tun:
        container.notifier(systemActionProvider)->updateTun();
        break;
    }
}

QCoro::Task<> HotKeyManager::drain(std::shared_ptr<Registrations> shared)
{
    shared->running = true;
    while (shared->alive && shared->pending) {
        const std::vector<HotKeyAction> bindings = std::move(*shared->pending);
        // A moved-from optional still counts as filled, so without the reset the loop would run
        // again on a leftover list. Emptied before the first wait, it can take a list that arrives
        // meanwhile.
        shared->pending.reset();
        std::exception_ptr failure;
        try {
            co_await shared->service.unregisterAll();
            std::vector<QCoro::Task<>> registering;
            for (const HotKeyAction& binding : bindings) {
                if (!isUsable(binding))
                    continue;
                HotKeyRegistration registration {
                    QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), *binding.key,
                    binding.modifiers};
                // Weak, so that a callback held by a registration does not keep the state alive
                // after the manager is gone.
                std::weak_ptr<Registrations> weak = shared;
                const HotAction action = binding.action;
                registering.push_back(shared->service.registerHotKey(std::move(registration), [weak, action] {
                    if (const auto alive = weak.lock(); alive && alive->alive)
                        handleHotKeyAction(alive->container, action);
                }));
            }
            // All went out together; the ones that succeed stay even when another fails.
            for (auto& each : registering) {
                try {
                    co_await std::move(each);
                } catch (...) {
                    // Only the first failure is kept for the report, but the remaining
                    // registrations are still awaited.
                    if (!failure)
                        failure = std::current_exception();
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                reportUncaughtError(std::string("hotkey registration: ") + error.what());
            } catch (...) {
                reportUncaughtError("hotkey registration failed");
            }
        }
    }
    // Nothing suspends between the loop's last check and this line, so the next list finds no
    // drain running and starts one.
    shared->running = false;
}

} // namespace quenzit
