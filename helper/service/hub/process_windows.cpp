/*
 * Starts a program on Windows with its standard error redirected into a pipe. The launcher builds
 * the command line, creates the pipe, gathers the handles to pass on and calls CreateProcessW. On
 * success the process and thread handles move into WindowsChild and the pipe's reading end into
 * PipeSource, and each closes what it holds when destroyed. When the process cannot be created,
 * the launcher closes both pipe ends itself and returns only a failure text.
 */
#ifdef _WIN32

#include "process.h"

#include "wide_text.h"
#include "windows_command_line.h"

#include <windows.h>

namespace quenzit::helper {

namespace {

std::string osErrorText(DWORD error)
{
    return systemMessage(error) + " (os error " + std::to_string(error) + ")";
}

class PipeSource final : public ByteSource {
public:
    explicit PipeSource(HANDLE h)
        : h_(h)
    { }
    ~PipeSource() override { CloseHandle(h_); }

    long read(char* buffer, std::size_t size) override
    {
        DWORD got = 0;
        if (ReadFile(h_, buffer, static_cast<DWORD>(size), &got, nullptr))
            return static_cast<long>(got);
        // ReadFile fails with ERROR_BROKEN_PIPE once the last writing handle is closed, which is
        // the normal end of the output.
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }

private:
    HANDLE h_;
};

class WindowsChild final : public ChildProcess {
public:
    WindowsChild(HANDLE process, HANDLE thread)
        : process_(process)
        , thread_(thread)
    { }
    ~WindowsChild() override
    {
        CloseHandle(thread_);
        CloseHandle(process_);
    }

    // TerminateProcess may return before the process is gone, so a caller that needs it ended
    // follows with waitForExit.
    void terminate() override { TerminateProcess(process_, 1); }

    bool waitForExit(std::chrono::milliseconds limit) override
    {
        // A negative limit becomes a plain poll, and one of INFINITE or more is cut to just below
        // it, since INFINITE itself would wait without end.
        const auto ms = limit.count() < 0 ? 0 : limit.count();
        const DWORD r = WaitForSingleObject(process_, ms >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(ms));
        if (r == WAIT_TIMEOUT)
            return false;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return true;
    }

private:
    HANDLE process_;
    HANDLE thread_;
};

class WindowsLauncher final : public ProcessLauncher {
public:
    Spawned launch(const HeldFile& file, const std::string& arg) override
    {
        Spawned result;
        const auto line = buildWindowsCommandLine(file.path(), arg);
        if (!line) {
            result.failure = kNulInArgumentText;
            return result;
        }
        std::wstring program;
        std::wstring commandLine;
        if (!utf8ToWide(file.path(), program) || !utf8ToWide(*line, commandLine)) {
            result.failure = osErrorText(ERROR_NO_UNICODE_TRANSLATION);
            return result;
        }

        SECURITY_ATTRIBUTES inherit {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
            result.failure = osErrorText(GetLastError());
            return result;
        }
        // The security attributes made both ends inheritable, but the reading end is for the
        // service alone.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

        // Only the pipe's writing end and the service's own standard handles pass to the kernel.
        HANDLE handles[3];
        DWORD handleCount = 0;
        handles[handleCount++] = writeEnd;
        STARTUPINFOEXW startup {};
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.StartupInfo.hStdError = writeEnd;
        for (HANDLE h : {startup.StartupInfo.hStdInput, startup.StartupInfo.hStdOutput}) {
            DWORD flags = 0;
            // The handle list must hold inheritable handles without repeats, or CreateProcessW
            // fails. If input and output share one inheritable handle, the second pass skips it
            // and the count stays at 2. Testing handleCount first keeps handles[1] from being read
            // before it is set.
            if (h && h != INVALID_HANDLE_VALUE && GetHandleInformation(h, &flags)
                && (flags & HANDLE_FLAG_INHERIT) && h != handles[0] && (handleCount < 2 || h != handles[1]))
                handles[handleCount++] = h;
        }

        SIZE_T attributeSize = 0;
        // This first call is expected to fail; it only reports how many bytes a list with one
        // attribute takes.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
        std::string attributeBuffer(attributeSize, '\0');
        auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
        DWORD flags = 0;
        if (InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize)
            && UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                handleCount * sizeof(HANDLE), nullptr, nullptr)) {
            startup.lpAttributeList = attributes;
            flags = EXTENDED_STARTUPINFO_PRESENT;
        }

        PROCESS_INFORMATION info {};
        // The image is named by full path with no search; the held handle denies writes and
        // deletes, so the file that starts is the file that was hashed.
        const BOOL created = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
            flags, nullptr, nullptr, &startup.StartupInfo, &info);
        // Saved at once, because the cleanup calls below may overwrite the thread's last error.
        const DWORD error = GetLastError();
        if (startup.lpAttributeList)
            DeleteProcThreadAttributeList(attributes);
        // If the service kept its own writing end open, reads would never see the pipe break after
        // the kernel ended.
        CloseHandle(writeEnd);
        if (!created) {
            CloseHandle(readEnd);
            result.failure = osErrorText(error);
            return result;
        }
        result.process = std::make_unique<WindowsChild>(info.hProcess, info.hThread);
        result.errors = std::make_unique<PipeSource>(readEnd);
        return result;
    }
};

} // namespace

std::unique_ptr<ProcessLauncher> makeSystemProcessLauncher()
{
    return std::make_unique<WindowsLauncher>();
}

} // namespace quenzit::helper

#endif
