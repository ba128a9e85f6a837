#pragma once

#include <stdexcept>

namespace quenzit {

// Whether a holder lives as long as its container or is dropped once nothing observes it.
enum class Lifetime { keepAlive, autoDispose };

// Raised for misuse of the container and by holders that have no value where they are read
// (an editor-scoped holder read outside the scope that supplies it).
class StateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quenzit
