#pragma once

#ifdef _WIN32

#include <string>

namespace quenzit::helper {

// Conversions at the boundary to the Windows API; false when the input is not valid.
bool utf8ToWide(const std::string& utf8, std::wstring& wide);
std::string wideToUtf8(const std::wstring& wide);

// The system's message text for an error code, trailing white space removed.
std::string systemMessage(unsigned long code);

} // namespace quenzit::helper

#endif
