#ifdef _WIN32

#include "windows_service_host.h"

#include "../hub/caller_check.h"
#include "../hub/wide_text.h"
#include "control_codes.h"
#include "service_runtime.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#ifndef QUENZIT_HELPER_CLIENT
#define QUENZIT_HELPER_CLIENT "quenzit.exe"
#endif

namespace quenzit::helper {

namespace {

wchar_t kServiceName[] = L"quenzitHelperService";
// Set once before the dispatcher starts; the service entry, called by the dispatcher, reads it.
std::string gExpectedDigest;
constexpr std::uint16_t kPort = 47890;

DWORD WINAPI handleControl(DWORD control, DWORD, LPVOID, LPVOID)
{
    const ControlAnswer answer = answerControl(control);
    if (answer.action == ControlAnswer::Action::EndProcess)
        ExitProcess(0); // the started kernel keeps running; nobody reads its errors any more
    return answer.code;
}

void WINAPI serviceMain(DWORD argc, LPWSTR* argv)
{
    // The arguments are copied and not used.
    std::vector<std::wstring> args(argv, argv + argc);
    (void)args;

    ServiceOptions options;
    options.expectedDigest = gExpectedDigest;
    options.port = kPort;
    options.clientExecutable = resolveBesideService(QUENZIT_HELPER_CLIENT);
    const int code = runHelperService(options, [](boost::asio::io_context&) {
        // The status handle lives as long as the process and is never closed.
        SERVICE_STATUS_HANDLE status = RegisterServiceCtrlHandlerExW(kServiceName, handleControl, nullptr);
        if (!status)
            return false;
        const ServiceStatusReport report;
        SERVICE_STATUS s {};
        s.dwServiceType = report.serviceType;
        s.dwCurrentState = report.currentState;
        s.dwControlsAccepted = report.controlsAccepted;
        s.dwWin32ExitCode = report.win32ExitCode;
        s.dwServiceSpecificExitCode = report.serviceSpecificExitCode;
        s.dwCheckPoint = report.checkPoint;
        s.dwWaitHint = report.waitHint;
        return SetServiceStatus(status, &s) != FALSE;
    });
    if (code != 0)
        ExitProcess(static_cast<UINT>(code)); // could not bind: the manager sees the process end
}

} // namespace

WindowsServiceHost::WindowsServiceHost(std::string expectedDigest)
{
    gExpectedDigest = std::move(expectedDigest);
}

int WindowsServiceHost::run()
{
    SERVICE_TABLE_ENTRYW table[] = {
        {kServiceName, serviceMain},
        {nullptr, nullptr},
    };
    if (!StartServiceCtrlDispatcherW(table)) {
        const DWORD error = GetLastError();
        std::fprintf(stderr, "Error: the service control dispatcher could not start: %s (os error %lu)\n",
            systemMessage(error).c_str(), static_cast<unsigned long>(error));
        std::fflush(stderr);
        return 1;
    }
    return 0;
}

} // namespace quenzit::helper

#endif
