#pragma once

#include "common/system/global_hot_keys.h"
#include "models/config/hot_key_action.h"
#include "state/provider_container.h"

#include <memory>
#include <vector>

namespace quenzit {

// Registers the hotkey bindings of the settings with the platform and runs their actions. Each
// change of the bindings replaces every registration (fresh ids); re-registrations run one after
// another, and one that finds a newer list waiting goes straight on with it, so the hotkeys in
// force are always those of the last list.
class HotKeyManager {
public:
    HotKeyManager(ProviderContainer& container, GlobalHotKeyService& service);
    ~HotKeyManager();
    HotKeyManager(const HotKeyManager&) = delete;
    HotKeyManager& operator=(const HotKeyManager&) = delete;

    // A binding is used only with a key and at least one of alt, control, shift and meta; caps
    // lock and fn alone would take a bare key from every program.
    static bool isUsable(const HotKeyAction& binding);
    // What a key-down of a binding does.
    static void handleHotKeyAction(ProviderContainer& container, HotAction action);

private:
    struct Registrations;
    static QCoro::Task<> drain(std::shared_ptr<Registrations> shared);

    std::shared_ptr<Registrations> shared_;
    Subscription subscription_;
};

} // namespace quenzit
