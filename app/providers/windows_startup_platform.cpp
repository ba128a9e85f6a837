/*
 * Answers the start-up queries from the current user's registry and from ntdll, and compiles to
 * nothing off Windows. The colour and brightness queries share one registry reader, whose empty
 * result becomes no accent colour or a light appearance. No query here throws on a failed lookup.
 */
#ifdef _WIN32

#include "providers/windows_startup_platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

#ifdef _MSC_VER
#pragma comment(lib, "advapi32.lib")
#endif

namespace quenzit {

namespace {

// A missing key, a missing value and a value of another type all give nullopt, because the flag
// accepts REG_DWORD only.
std::optional<DWORD> readUserDword(const wchar_t* key, const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size)
        != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<Argb> WindowsStartupPlatform::accentColor()
{
    // Stored as 0xAABBGGRR.
    const std::optional<DWORD> abgr = readUserDword(L"Software\\Microsoft\\Windows\\DWM", L"AccentColor");
    if (!abgr) {
        return std::nullopt;
    }
    // Red and blue swap places and alpha is forced opaque: 0xFFD47800 gives red 0x00, green 0x78,
    // blue 0xD4, so 0xFF0078D4.
    const Argb red = *abgr & 0xFF;
    const Argb green = (*abgr >> 8) & 0xFF;
    const Argb blue = (*abgr >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

Brightness WindowsStartupPlatform::brightness()
{
    const std::optional<DWORD> light = readUserDword(
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme");
    return light && *light == 0 ? Brightness::dark : Brightness::light;
}

int WindowsStartupPlatform::osMajorVersion()
{
    using RtlGetVersionFunction = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Through void (*)(void), the one function type that converts to any other without a warning.
    auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFunction>(
                             reinterpret_cast<void (*)(void)>(GetProcAddress(ntdll, "RtlGetVersion")))
                               : nullptr;
    RTL_OSVERSIONINFOW info {};
    // RtlGetVersion needs the structure's size filled in before the call.
    info.dwOSVersionInfoSize = sizeof info;
    if (rtlGetVersion && rtlGetVersion(&info) == 0) {
        return static_cast<int>(info.dwMajorVersion);
    }
    return 10;
}

} // namespace quenzit

#endif
