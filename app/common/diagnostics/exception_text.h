#pragma once

#include <exception>
#include <string>

namespace quenzit {

// The text of a caught failure: what() of a standard exception, else "unknown error".
std::string exceptionText(const std::exception_ptr& failure);

} // namespace quenzit
