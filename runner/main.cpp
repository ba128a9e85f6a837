// The desktop runner: loads the application library by name, registers the plug-ins with their
// registrar, then hands control to the application.
#include "quenzit/channel.h"
#include "skerrin_plugin_c_api.h"
#if !defined(_WIN32)
#include "screen_driver.h"
#include "shell_stand_ins.h"
#endif

#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <climits>
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

using AppMain = int (*)(int argc, char** argv, QzMessenger* messenger);

std::string executableDir()
{
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer, n);
    path.resize(path.find_last_of(L"\\/") + 1);
    int size = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
#else
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path(buffer, n > 0 ? n : 0);
    return path.substr(0, path.find_last_of('/') + 1);
#endif
}

AppMain loadApp(std::string& error)
{
#if defined(_WIN32)
    const std::string path = executableDir() + "app.dll";
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        error = "cannot load " + path;
        return nullptr;
    }
    // FARPROC has no parameters; going through void (*)() tells the compiler the cast is meant.
    auto entry
        = reinterpret_cast<AppMain>(reinterpret_cast<void (*)()>(GetProcAddress(module, "QuenzitAppMain")));
#else
    const std::string path = executableDir() + "libapp.so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<AppMain>(dlsym(module, "QuenzitAppMain"));
#endif
    if (!entry)
        error = "entry point QuenzitAppMain missing in " + path;
    return entry;
}

struct Plugin {
    const char* name;
    void (*registerWith)(QzRegistrar*);
};

// The generated plug-in list of this build. On Windows the maker's system-proxy plug-in answers
// the channel "proxy"; here stand-ins steered by QUENZIT_SHELL_CONTROL answer it, and the Wi-Fi
// plug-in reads a WLAN table filled from the same control.
#if defined(_WIN32)
constexpr Plugin kPlugins[] = {
    {"skerrin", SkerrinCApiRegisterWithRegistrar},
};
#else
constexpr Plugin kPlugins[] = {
    {"skerrin", quenzit::shell::registerControlledSkerrin},
    {"proxy", quenzit::shell::registerProxyStandIn},
    {"window_ext", quenzit::shell::registerWindowExtStandIn},
};
#endif

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    AppMain appMain = loadApp(error);
    if (!appMain) {
        std::fprintf(stderr, "quenzit: %s\n", error.c_str());
        return 1;
    }

    // The plug-ins get one end of the messenger pair, the app the other.
    QzMessenger* pluginSide = QzMessengerCreate();
    QzMessenger* appSide = QzMessengerPeer(pluginSide);
    std::vector<QzRegistrar*> registrars;
    for (const auto& plugin : kPlugins) {
        registrars.push_back(QzRegistrarCreate(pluginSide, plugin.name));
        plugin.registerWith(registrars.back());
    }
    std::fprintf(stdout, "[RUNNER] channels: %s\n", QzMessengerChannels(pluginSide));
    std::fflush(stdout);
#if !defined(_WIN32)
    // End-to-end tests press the app's items through it when they ask for it.
    quenzit::driver::installUiDriver();
#endif

    const int code = appMain(argc, argv, appSide);
    // Close the messenger before the plug-ins go, so no message can reach a destroyed plug-in.
    QzMessengerDestroy(pluginSide);
    for (auto it = registrars.rbegin(); it != registrars.rend(); ++it)
        QzRegistrarDestroy(*it);
    return code;
}
