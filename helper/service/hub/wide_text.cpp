/*
 * Converts between UTF-8 and UTF-16 for Windows calls and fetches system error texts. Each
 * conversion calls the API twice, first for the length and then to fill a buffer of that size.
 */
#include "wide_text.h"

#ifdef _WIN32

#include <windows.h>

namespace quenzit::helper {

bool utf8ToWide(const std::string& utf8, std::wstring& wide)
{
    wide.clear();
    // The API reports a zero length as an error, so empty text is answered here.
    if (utf8.empty())
        return true;
    const int n = MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(
               CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n)
        == n;
}

std::string wideToUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    // With no flags set, an unpaired surrogate becomes U+FFFD instead of failing the call.
    const int n = WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string systemMessage(unsigned long code)
{
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and stores its address, hence the cast and LocalFree.
    // Inserts are ignored because no arguments are supplied for them.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && iswspace(text.back()))
        text.pop_back();
    if (text.empty())
        return "Unknown error " + std::to_string(code);
    return wideToUtf8(text);
}

} // namespace quenzit::helper

#endif
