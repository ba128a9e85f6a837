/*
 * Deletes a path in two stages, first through the kernel and then with std::filesystem for
 * whatever is left. Success is judged by looking at the path again, and failure is returned as
 * text.
 */
#include "core/kernel/kernel_file_deletion.h"

#include "core/kernel/core_controller.h"

#include <filesystem>
#include <system_error>

namespace quenzit {

namespace {

// Built from UTF-16, so the name does not pass through a narrow code page on Windows.
std::filesystem::path nativeOfDeletion(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

bool pathPresent(const QString& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(nativeOfDeletion(path), error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

std::string deleteHere(const QString& path)
{
    if (!pathPresent(path))
        return std::string();
    // remove_all removes a link itself, never what it points at.
    std::error_code error;
    std::filesystem::remove_all(nativeOfDeletion(path), error);
    // The path decides, not the error code, which only adds detail to the text.
    if (pathPresent(path)) {
        std::string reason = "Could not delete " + path.toStdString();
        if (error)
            reason += ": " + error.message();
        return reason;
    }
    return std::string();
}

QCoro::Task<std::string> deleteThroughKernel(CoreController& controller, QString path)
{
    auto asking = controller.deleteFile(path);
    std::string answer = co_await std::move(asking);
    // A refusal by the kernel is final: no local deletion is tried.
    if (!answer.empty())
        co_return answer;
    co_return deleteHere(path);
}

} // namespace quenzit
