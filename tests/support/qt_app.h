#pragma once

namespace quenzit::test {

// Creates the process's Qt application on first use; event-driven tests call it before they wait.
void ensureQtApp();

} // namespace quenzit::test
