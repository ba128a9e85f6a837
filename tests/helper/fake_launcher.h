/*
 * Imitates kernel processes in memory, so a test can check which launches, terminations and ends
 * happened, and in what order, without running a program. The launcher and the children it hands
 * out refer to one shared FakeProcesses record, which must outlive them. A launch adds an event
 * and raises the live count. Only a successful wait lowers that count again, while terminate just
 * leaves an event. The record's mutex keeps events and counts consistent when several threads
 * start and stop kernels.
 */
#pragma once

#include "service/hub/process.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quenzit::helper::testing {

// Observable stand-in for the system's process layer.
struct FakeProcesses {
    std::mutex mutex;
    int alive = 0;
    // Highest value alive has reached. It stays at 1 as long as each child was waited for before
    // the next launch.
    int mostAlive = 0;
    std::vector<std::string> events; // "launch <arg>", "terminate", "ended"
    bool neverEnds = false;
    std::string failure;
    std::string errorOutput;

    void note(std::string e)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
    std::vector<std::string> eventsCopy()
    {
        std::lock_guard lock(mutex);
        return events;
    }
};

class FakeChild final : public ChildProcess {
public:
    explicit FakeChild(FakeProcesses& world)
        : world_(world)
    { }
    void terminate() override { world_.note("terminate"); }
    bool waitForExit(std::chrono::milliseconds) override
    {
        std::lock_guard lock(world_.mutex);
        if (world_.neverEnds)
            return false;
        // A repeated wait still succeeds but counts the end once, so alive cannot drop below zero.
        if (!ended_) {
            ended_ = true;
            --world_.alive;
            world_.events.push_back("ended");
        }
        return true;
    }

private:
    FakeProcesses& world_;
    bool ended_ = false;
};

class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string data)
        : data_(std::move(data))
    { }
    long read(char* buffer, std::size_t size) override
    {
        // With 5 bytes left and a size of 3, successive reads return 3, 2 and then 0.
        const auto n = std::min(size, data_.size() - offset_);
        data_.copy(buffer, n, offset_);
        offset_ += n;
        return static_cast<long>(n);
    }

private:
    std::string data_;
    std::size_t offset_ = 0;
};

class FakeLauncher final : public ProcessLauncher {
public:
    explicit FakeLauncher(FakeProcesses& world)
        : world_(world)
    { }
    Spawned launch(const HeldFile& file, const std::string& arg) override
    {
        Spawned s;
        if (!file.isOpen()) {
            s.failure = "file not held";
            return s;
        }
        {
            std::lock_guard lock(world_.mutex);
            if (!world_.failure.empty()) {
                s.failure = world_.failure;
                return s;
            }
            world_.events.push_back("launch " + arg);
            world_.mostAlive = std::max(world_.mostAlive, ++world_.alive);
        }
        // Widen the window in which an unserialised start would overlap another.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        s.process = std::make_unique<FakeChild>(world_);
        s.errors = std::make_unique<StringSource>(world_.errorOutput);
        return s;
    }

private:
    FakeProcesses& world_;
};

} // namespace quenzit::helper::testing
