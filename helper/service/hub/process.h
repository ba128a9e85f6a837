#pragma once

#include "held_file.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace quenzit::helper {

// The reading end of a started kernel's standard-error pipe.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read (> 0), 0 at the end of the stream, or -1 after a read failure. Interrupted reads
    // are retried and a broken pipe counts as the end.
    virtual long read(char* buffer, std::size_t size) = 0;
};

class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    // Ends the process at once with exit code 1; a process that has already ended is no error.
    virtual void terminate() = 0;
    // True once the process has ended (and has been reaped), false when `limit` passed first.
    virtual bool waitForExit(std::chrono::milliseconds limit) = 0;
};

struct Spawned {
    std::unique_ptr<ChildProcess> process;
    std::unique_ptr<ByteSource> errors;
    std::string failure; // set, and the pointers empty, when the process could not be created
};

// Starts programs from a file held open since it was hashed, so the program that runs is the one
// whose digest was checked.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts `file` with `arg` as its one and only argument; standard input and output are
    // inherited, standard error is piped back.
    virtual Spawned launch(const HeldFile& file, const std::string& arg) = 0;
};

std::unique_ptr<ProcessLauncher> makeSystemProcessLauncher();

// The text for an argument that cannot be handed to the system at all.
inline constexpr const char* kNulInArgumentText = "nul byte found in provided data";

} // namespace quenzit::helper
