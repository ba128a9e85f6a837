#pragma once

#include "state/state.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

class ClipboardWriter;
class HolderRegistry;

// The external controller's secret, the one the generation writes into every configuration
// (made and kept now when none is kept yet); none without the run's secret in the action hooks
// (a harness). Screens bind it by its name through the registry.
extern const Provider<std::optional<std::string>> externalControllerSecretProvider;
void registerExternalControllerSecret(HolderRegistry& registry);

// What the basic configuration's controller row offers while the switch is on: the address the
// kernel's controller listens on and the secret it asks for, both as the generated configuration
// writes them, so that the user can reach the controller without reading that file. The secret
// reads as a mask until the user asks to see it.
class ExternalControllerAccess {
public:
    static constexpr std::string_view kMask = "••••••••••••••••";

    // Copies go to `clipboard`, when there is one.
    ExternalControllerAccess(std::optional<std::string> secret, ClipboardWriter* clipboard);

    // The address of the open controller.
    static QString address();

    // The secret as the row shows it: the mask until revealed, the secret itself after; empty when
    // there is none.
    QString shownSecret() const;
    bool hasSecret() const { return secret_.has_value(); }
    bool revealed() const { return revealed_; }
    void setRevealed(bool revealed) { revealed_ = revealed; }

    // Puts the secret itself on the clipboard, revealed or not. False when there is no secret or
    // no clipboard.
    bool copySecret() const;

private:
    std::optional<std::string> secret_;
    ClipboardWriter* clipboard_;
    bool revealed_ = false;
};

} // namespace quenzit
