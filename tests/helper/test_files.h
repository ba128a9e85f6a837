/*
 * Gives the helper's tests scratch folders, whole-file reads and a bounded wait for work done on
 * other threads. Paths handed out by a TempDir are good only while that object lives.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace quenzit::helper::testing {

// A private folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir()
    {
        // The process id separates test programs that run at the same time, the counter separates
        // folders within one process.
        auto base = std::filesystem::temp_directory_path()
            / ("quenzit-helper-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(base);
        path_ = base;
    }
    ~TempDir()
    {
        // With an error code the removal reports failure here; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& content) const
    {
        const auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Polls `done` until it holds or 30 seconds pass; for effects of other threads and processes.
inline bool eventually(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the clock, so one that already holds returns true without
    // sleeping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Ends in 42, within the 0 to 9999 that the pipe-name rule accepts.
inline const std::string kPipe = "\\\\.\\pipe\\VorlaneCore_42";

} // namespace quenzit::helper::testing
