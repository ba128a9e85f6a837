#pragma once

// The providers view's operations without a view: updating all providers at once, updating one,
// replacing a provider's content with a local file, and the description line of a provider.

#include "models/kernel/external_provider.h"
#include "models/runtime/updating_message.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenzit {

class Clock;

struct ProviderServices {
    // "" on success, else the kernel's error text; may raise.
    std::function<QCoro::Task<std::string>(ExternalProvider)> updateProvider;
    std::function<void()> updateGroupsDebounce;
    std::function<void(std::vector<UpdatingMessage>)> showAllUpdatingMessagesDialog;
    // The chosen file's content; none when nothing was chosen.
    std::function<QCoro::Task<std::optional<QByteArray>>()> pickFile;
    // The kernel's answer to "sideLoadExternalProvider": "" on success.
    std::function<QCoro::Task<std::string>(std::string content, std::string name)> sideLoad;
    std::function<QCoro::Task<std::optional<ExternalProvider>>(std::string name)> getProvider;
    std::function<void(const ExternalProvider&)> setProvider;
    // The kernel's home folder: side-loaded files are written only inside it.
    std::filesystem::path homeDir;
};

// A provider operation that failed; the text is shown to the user.
class ProviderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Updates every provider at once; each failure (an error answer, or an error raised by the
// update) becomes a message in completion order. Then the groups are refreshed, and the messages
// shown when there are any. Returns the messages.
QCoro::Task<std::vector<UpdatingMessage>> updateAllProviders(
    ProviderServices services, std::vector<ExternalProvider> providers);

// Updates an HTTP provider (others: nothing but the group refresh); an error answer raises
// ProviderError. The groups are refreshed on every path.
QCoro::Task<> updateOneProvider(ProviderServices services, ExternalProvider provider);

// Replaces the provider's content with a chosen file: nothing without a file, content or path;
// the content must be UTF-8, the path must lie inside the kernel's home folder (relative paths
// taken from there); the file is replaced atomically and owner-only before the kernel is told;
// the provider is then read again. The groups are refreshed on every path. Failures raise.
QCoro::Task<> sideLoadProvider(ProviderServices services, ExternalProvider provider);

// The file a provider's path names inside the home folder (".." and links resolved); raises
// ProviderError for a path that leads outside.
std::filesystem::path providerFileInside(const std::filesystem::path& homeDir, const std::string& path);

// The description line's texts: whether it shows (an update time after the start of 1970), and
// whether the count follows the time.
struct ProviderDescription {
    bool shown = false;
    bool withCount = false;
};
ProviderDescription providerDescription(const ExternalProvider& provider);

} // namespace quenzit
