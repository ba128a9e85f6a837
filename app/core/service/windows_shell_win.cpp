/*
 * Makes the two shell calls through function pointers looked up in shell32.dll at run time, on
 * Windows only. The constructor loads the library and finds both entries or throws, so the methods
 * call the pointers without testing them. The library stays loaded until the object is destroyed,
 * as the pointers are valid only that long.
 */
#ifdef _WIN32

#include "core/service/windows_shell.h"

#include <windows.h>
#include <shellapi.h>

#include <stdexcept>
#include <string>

namespace quenzit {
namespace {

class Shell32 final : public WindowsShell {
public:
    Shell32()
        : shell32_(LoadLibraryW(L"shell32.dll"))
    {
        if (!shell32_)
            throw std::runtime_error("shell32.dll cannot be loaded");
        isUserAnAdmin_ = entry<IsUserAnAdminFn>("IsUserAnAdmin");
        shellExecute_ = entry<ShellExecuteFn>("ShellExecuteW");
        // GetProcAddress gives null for a name it does not find, and the cast in entry keeps it
        // null.
        if (!isUserAnAdmin_ || !shellExecute_)
            throw std::runtime_error("shell32.dll lacks IsUserAnAdmin or ShellExecuteW");
    }
    ~Shell32() override { FreeLibrary(shell32_); }

    bool isUserAnAdmin() override { return isUserAnAdmin_() != 0; }

    std::intptr_t runas(const QString& program, const QString& parameters) override
    {
        // The wide strings are kept in locals because the shell call receives pointers into them.
        const std::wstring file = program.toStdWString();
        const std::wstring params = parameters.toStdWString();
        HINSTANCE result
            = shellExecute_(nullptr, L"runas", file.c_str(), params.c_str(), nullptr, SW_SHOWNORMAL);
        // The returned HINSTANCE is a number in disguise, not a module handle: 42 passes
        // runasAccepted, 5 does not.
        return reinterpret_cast<std::intptr_t>(result);
    }

private:
    // Through the generic function pointer type, which any function pointer converts to cleanly.
    template <typename Fn> Fn entry(const char* name) const
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(shell32_, name)));
    }

    using IsUserAnAdminFn = BOOL(WINAPI*)();
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

    HMODULE shell32_;
    IsUserAnAdminFn isUserAnAdmin_ = nullptr;
    ShellExecuteFn shellExecute_ = nullptr;
};

} // namespace

std::unique_ptr<WindowsShell> makeShell32()
{
    return std::make_unique<Shell32>();
}

} // namespace quenzit

#endif
