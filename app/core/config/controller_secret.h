#pragma once

#include "common/preferences/preferences_store.h"
#include "core/kernel/core_log.h"

#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// The secret that guards the kernel's external controller while it is open. It is the app's own
// choice, never a profile's or a script's: 32 random bytes made once per installation and kept in
// the preferences store under its own key. One object serves the whole run: the generation and
// the settings row read the secret through the same one.
class ControllerSecret {
public:
    static constexpr std::string_view kPreferencesKey = "external_controller_secret";
    static constexpr std::size_t kBytes = 32;

    explicit ControllerSecret(PreferencesStore& store, CoreLogSink log = consoleCoreLog());

    // The kept secret (64 lower-case hexadecimal characters); a new one when none is kept or the
    // kept text is not one. When the new one cannot be kept, the failure is logged once and the
    // secret still serves every later read of this object, so the kernel, the settings row and the
    // configuration digest agree for the rest of the run.
    std::string get();

private:
    PreferencesStore& store_;
    CoreLogSink log_;
    // Made while the store refused to keep it.
    std::optional<std::string> unkept_;
};

// Whether the text has the secret's form: 64 lower-case hexadecimal characters.
bool isControllerSecret(std::string_view text);

} // namespace quenzit
