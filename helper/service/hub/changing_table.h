#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace quenzit::helper {

enum class TableRead { done, tooSmall, failed };

// Reads a table the system copies into the caller's buffer and that can change between asking
// for its size and reading it: Windows' TCP table with the owning processes, which changes with
// every connection made on the machine, the kernel's own among them (under wine, where reading it
// scans every process for every row, a busy machine changed it on four reads in a row, and the
// client was refused as an unknown caller). `read(data, size)` fills the `size` bytes at `data`,
// or sets `size` to what the table needs now and answers tooSmall. Each try leaves room for the
// table to grow further: half as much again as it last needed, and `slack` bytes. Nothing when a
// read fails or the table outgrew every one of `attempts` tries; the caller then stays unknown.
template <class Read>
std::optional<std::vector<unsigned char>> readChangingTable(Read&& read, std::size_t slack, int attempts = 16)
{
    std::vector<unsigned char> buffer;
    std::size_t needed = 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        buffer.assign(needed + needed / 2 + slack, 0);
        std::size_t size = buffer.size();
        switch (read(buffer.data(), size)) {
        case TableRead::done:
            return buffer;
        case TableRead::tooSmall:
            needed = size;
            break;
        case TableRead::failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace quenzit::helper
