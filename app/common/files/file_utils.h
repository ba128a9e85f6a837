#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string_view>

namespace quenzit {

// File helpers that create what is missing. File-system errors reach the caller as
// std::filesystem::filesystem_error.

// A Qt path as a file-system path, without passing through the local 8-bit encoding.
std::filesystem::path fsPath(const QString& path);

// Deletes the file or directory only when it exists; a directory with content needs `recursive`.
void safeDelete(const std::filesystem::path& path, bool recursive = false);
// Creates the file and its missing parent directories, then replaces its content.
void safeWriteAsBytes(const std::filesystem::path& path, const QByteArray& bytes);
void safeWriteAsString(const std::filesystem::path& path, std::string_view text);
// Copies an existing source over the target (creating the target's parents); a missing source
// is created empty and nothing is copied.
void safeCopy(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace quenzit
