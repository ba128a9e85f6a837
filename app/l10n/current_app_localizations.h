#pragma once

#include "l10n/app_localizations.h"

#include <memory>

namespace quenzit {

// The accessor for code without a view context (controllers, tray, notices). It is fixed at its
// first read to the instance of the latest completed load and never replaced; since accessors
// hold no data, it follows every later change of language. Reading it before the first load is
// a programming error and aborts.
const AppLocalizations& currentAppLocalizations();

// The instance made by the most recently completed load, or null before the first load.
std::shared_ptr<const AppLocalizations> latestAppLocalizations();

// Returns the whole localization state (current name, registry, latest and current instance)
// to that of a fresh process. For tests, which each start from a fresh process state.
void resetLocalizationState();

} // namespace quenzit
