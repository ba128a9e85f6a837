/*
 * Writes, copies and deletes files with the standard library, creating parent folders before a
 * write or copy; both public writers share writeAll.
 */
#include "common/files/file_utils.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace quenzit {

namespace fs = std::filesystem;

namespace {

void createParents(const fs::path& path)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
}

void writeAll(const fs::path& path, const char* data, std::size_t size)
{
    createParents(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(data, static_cast<std::streamsize>(size));
    // Flushing brings out a late error, such as a full disk, before the stream is checked.
    if (out)
        out.flush();
    if (!out) {
        // Streams need not set errno, so EIO stands in when it is zero.
        const std::error_code code(errno ? errno : EIO, std::generic_category());
        throw fs::filesystem_error("cannot write file", path, code);
    }
}

} // namespace

fs::path fsPath(const QString& path)
{
    return fs::path(path.toStdU16String());
}

void safeDelete(const fs::path& path, bool recursive)
{
    // symlink_status looks at the link itself, so a link whose target is gone is still deleted.
    if (!fs::exists(fs::symlink_status(path)))
        return;
    if (recursive)
        fs::remove_all(path);
    else
        fs::remove(path);
}

void safeWriteAsBytes(const fs::path& path, const QByteArray& bytes)
{
    writeAll(path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void safeWriteAsString(const fs::path& path, std::string_view text)
{
    writeAll(path, text.data(), text.size());
}

void safeCopy(const fs::path& source, const fs::path& target)
{
    if (!fs::exists(source)) {
        writeAll(source, nullptr, 0);
        return;
    }
    createParents(target);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

} // namespace quenzit
