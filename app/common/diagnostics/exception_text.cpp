/*
 * Rethrows the held exception so catch clauses can tell its type; the pointer must not be null.
 */
#include "common/diagnostics/exception_text.h"

namespace quenzit {

std::string exceptionText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace quenzit
