/*
 * Updates providers and side-loads their content through the callbacks in ProviderServices, which
 * the coroutines take by value so that it survives their suspensions. The bulk update gathers
 * failures as messages in one shared list. The single-provider operations instead hold an
 * exception back until the group refresh has been requested, then rethrow it. Side-loading checks
 * text and path first, writes the file, tells the kernel and finally stores the provider it reads
 * back.
 */
#include "core/proxies/providers_logic.h"

#include "common/files/atomic_file.h"

#include <QStringDecoder>
#include <QTimeZone>

#include <memory>
#include <system_error>

namespace quenzit {

namespace {

// Runs one update and records its failure, in the order the updates end.
QCoro::Task<> updateAndCollect(ProviderServices services, ExternalProvider provider,
    std::shared_ptr<std::vector<UpdatingMessage>> messages)
{
    std::string answer;
    try {
        auto updating = services.updateProvider(provider);
        answer = co_await std::move(updating);
    } catch (const std::exception& error) {
        // An empty answer means success, so an exception with an empty text gets a fixed one;
        // otherwise its failure would go unrecorded.
        answer = error.what();
        if (answer.empty())
            answer = "update failed";
    }
    if (!answer.empty())
        messages->push_back(UpdatingMessage {provider.name, answer});
}

// Compares whole path components rather than characters, so /data/app is a prefix of /data/app/x
// but not of /data/apple.
bool pathHasPrefix(const std::filesystem::path& path, const std::filesystem::path& prefix)
{
    auto at = path.begin();
    for (const auto& part : prefix) {
        // A prefix ending in a slash yields an empty last component, which has no counterpart in
        // the longer path and must not count as a mismatch.
        if (part.empty())
            continue;
        if (at == path.end() || *at != part)
            return false;
        ++at;
    }
    return true;
}

} // namespace

QCoro::Task<std::vector<UpdatingMessage>> updateAllProviders(
    ProviderServices services, std::vector<ExternalProvider> providers)
{
    auto messages = std::make_shared<std::vector<UpdatingMessage>>();
    std::vector<QCoro::Task<>> running;
    running.reserve(providers.size());
    for (const ExternalProvider& provider : providers)
        running.push_back(updateAndCollect(services, provider, messages));
    // The updates are already running here. A std::exception from one of them has become a message
    // inside its own task, so it does not stop the wait for the others.
    for (QCoro::Task<>& each : running)
        co_await std::move(each);
    services.updateGroupsDebounce();
    if (!messages->empty())
        services.showAllUpdatingMessagesDialog(*messages);
    co_return *messages;
}

QCoro::Task<> updateOneProvider(ProviderServices services, ExternalProvider provider)
{
    // Stays null for a provider that is not "HTTP", which then gets just the refresh below.
    std::exception_ptr failure;
    if (provider.vehicleType == "HTTP") {
        try {
            auto updating = services.updateProvider(provider);
            const std::string answer = co_await std::move(updating);
            // Thrown inside the try so that an error answer takes the same way out as a raised
            // error: refresh first, then rethrow.
            if (!answer.empty())
                throw ProviderError(answer);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    services.updateGroupsDebounce();
    if (failure)
        std::rethrow_exception(failure);
}

std::filesystem::path providerFileInside(const std::filesystem::path& homeDir, const std::string& path)
{
    const std::filesystem::path given(path);
    // With home /data/app, "p/a.yaml" becomes /data/app/p/a.yaml, while "../b" resolves to /data/b
    // and is refused below.
    const std::filesystem::path joined = given.is_absolute() ? given : homeDir / given;
    std::error_code error;
    // Both paths are canonicalised so that links and ".." cannot make the comparison differ from
    // the real location. The weak form also accepts a file that does not exist yet.
    const std::filesystem::path home = std::filesystem::weakly_canonical(homeDir, error);
    if (error)
        throw ProviderError("the kernel's home folder cannot be read: " + error.message());
    const std::filesystem::path file = std::filesystem::weakly_canonical(joined, error);
    if (error)
        throw ProviderError("the provider's path cannot be resolved: " + error.message());
    // The home folder itself passes the prefix test, so it is excluded separately.
    if (file == home || !pathHasPrefix(file, home) || !file.has_filename())
        throw ProviderError("the provider's path lies outside the app's folder: " + path);
    return file;
}

QCoro::Task<> sideLoadProvider(ProviderServices services, ExternalProvider provider)
{
    std::exception_ptr failure;
    try {
        auto picking = services.pickFile();
        const std::optional<QByteArray> bytes = co_await std::move(picking);
        // A cancelled choice, an empty file or a provider without a path changes nothing and
        // raises nothing, but still reaches the refresh.
        if (bytes && !bytes->isEmpty() && provider.path) {
            // Decoded before anything is written, so a bad file never replaces good content.
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            // Stateless decoding reports a character cut off at the end as an error instead of
            // waiting for more input.
            const QString text = decoder(*bytes);
            if (decoder.hasError())
                throw ProviderError("the file is not valid UTF-8 text");
            const std::filesystem::path file = providerFileInside(services.homeDir, *provider.path);
            // The picked bytes are written unchanged; the decoded text goes to the kernel.
            replaceFileAtomically(QString::fromStdString(file.string()), *bytes, true);
            auto loading = services.sideLoad(text.toStdString(), provider.name);
            const std::string answer = co_await std::move(loading);
            if (!answer.empty())
                throw ProviderError(answer);
            auto reading = services.getProvider(provider.name);
            const std::optional<ExternalProvider> fresh = co_await std::move(reading);
            if (fresh)
                services.setProvider(*fresh);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    services.updateGroupsDebounce();
    if (failure)
        std::rethrow_exception(failure);
}

ProviderDescription providerDescription(const ExternalProvider& provider)
{
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    ProviderDescription out;
    // The start of 1970 itself does not count as an update time, so a zero timestamp hides the
    // line, and the count with it.
    out.shown = provider.updateAt.isValid() && provider.updateAt > epoch;
    out.withCount = out.shown && provider.count != 0;
    return out;
}

} // namespace quenzit
