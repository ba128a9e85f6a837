#pragma once

#include "common/time/clock.h"

namespace quenzit {

class ProviderContainer;

// The developer screen's tools, over the holders and controllers of one container.

// How many lines the logs test adds.
inline constexpr int kTestLogCount = 1000;

// Adds kTestLogCount info lines to the app log in one go: "[0]" to "[999]", each followed by a
// random text and stamped with the local time, each by replacing the list with a copy that has
// it appended (the list drops its oldest lines beyond its limit).
void addTestLogs(ProviderContainer& container, const Clock& clock = systemClock());

// Whether the kernel crash test is offered: true from the start of the process until start-up
// initialises the global state (initGlobalState clears it), so a delivered app never shows it.
bool crashTestOffered();
void setCrashTestOffered(bool offered);

// Clears every stored setting, the database and the profile files, then ends the app. Not
// guarded: a failure goes to the handler of uncaught errors.
void clearAllData(ProviderContainer& container);
// Deletes the files no profile or script owns. Not guarded, as clearAllData.
void pruneOrphanedFiles(ProviderContainer& container);
// Asks the kernel to fail ("crash"); the reply is not used.
void forceCrashCore(ProviderContainer& container);

} // namespace quenzit
