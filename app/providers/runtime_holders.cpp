/*
 * Live data of a running session is kept here as immutable snapshots: each update copies the
 * current state, edits the copy and publishes it through setState. Delays and providers are
 * matched against what is already held, while requests, logs and traffic are appended. Work that
 * suspends, such as the provider fetch and the log export, takes what it needs before waiting.
 * Loading keeps its flag on for a minimum time by delaying the stop.
 */
#include "providers/runtime_holders.h"

#include "common/files/app_path.h"
#include "common/files/file_utils.h"
#include "common/pickers/picker.h"
#include "common/utils.h"
#include "common/view/view_rules.h"
#include "providers/log_export.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace quenzit {

namespace {

// The export's text: one line per entry in its text form.
std::string encodeLogs(const FixedList<Log>& logs)
{
    // The break goes before every entry but the first, so the text has no trailing newline and an
    // empty list gives an empty text.
    std::string text;
    bool first = true;
    for (const Log& log : logs) {
        if (!first) {
            text += '\n';
        }
        first = false;
        text += toString(log);
    }
    return text;
}

} // namespace

// Encodes on a worker thread, writes a temporary file, then lets the dialog save it; false means
// the user chose no target. paths and picker are references used after a suspension, so they must
// outlive the task.
QCoro::Task<bool> exportLogLines(
    FixedList<Log> logs, const AppPath& paths, Picker& picker, std::string fileName)
{
    // The list is a snapshot whose entries never change, so the worker may read it.
    QFuture<std::string> encoding = QtConcurrent::run([logs = std::move(logs)] { return encodeLogs(logs); });
    const std::string text = co_await encoding;
    const QString temporary = paths.tempFilePath();
    try {
        safeWriteAsString(fsPath(temporary), text);
    } catch (...) {
        // The non-throwing remove keeps a failed cleanup from replacing the write error that is
        // rethrown.
        std::error_code ignored;
        std::filesystem::remove(fsPath(temporary), ignored);
        throw;
    }
    // The dialog deletes the temporary file whatever the user answers.
    QCoro::Task<std::optional<QString>> saving
        = picker.saveFileWithPath(QString::fromStdString(fileName), temporary);
    const std::optional<QString> chosen = co_await std::move(saving);
    co_return chosen.has_value();
}

ViewMode viewModeFor(double viewWidth)
{
    if (std::isnan(viewWidth)) {
        return ViewMode::desktop;
    }
    if (isMobileViewWidth(viewWidth)) {
        return ViewMode::mobile;
    }
    // The bound is inclusive: a width of 840 that isn't mobile is laptop, 841 is desktop.
    return viewWidth <= 840 ? ViewMode::laptop : ViewMode::desktop;
}

void DelayDataSource::setDelay(const Delay& delay)
{
    const DelayMap& delays = state().get();
    std::optional<std::int64_t> current;
    if (auto byUrl = delays.find(delay.url); byUrl != delays.end()) {
        if (auto byName = byUrl->second.find(delay.name); byName != byUrl->second.end()) {
            current = byName->second;
        }
    }
    // Measuring the same delay again publishes nothing, so watchers aren't rebuilt. An absent
    // entry compares as null.
    if (current == delay.value) {
        return;
    }
    setState(state().with([&](DelayMap& copy) { copy[delay.url][delay.name] = delay.value; }));
}

void Providers::setProvider(const std::optional<ExternalProvider>& provider)
{
    if (!provider) {
        return;
    }
    const auto& list = state().get();
    const auto found = std::find_if(
        list.begin(), list.end(), [&](const ExternalProvider& each) { return each.name == provider->name; });
    if (found == list.end()) {
        return;
    }
    // The edit runs on a copy of the vector, where an iterator into the old list would be invalid,
    // so the position is carried as an index.
    const auto index = static_cast<std::size_t>(found - list.begin());
    setState(state().with([&](std::vector<ExternalProvider>& copy) { copy[index] = *provider; }));
}

QCoro::Task<> Providers::syncProviders()
{
    KernelProviderSource* kernel = ref().read(stateServicesProvider).kernel;
    if (!kernel) {
        throw StateError("no kernel is attached to the state");
    }
    // The notifier may be disposed while the kernel answers. The weak pointer is taken before the
    // wait and no member is touched after it; if the lock fails, the result is dropped.
    std::weak_ptr<BasicNotifier<State>> self = weak_from_this();
    QCoro::Task<std::vector<ExternalProvider>> fetching = kernel->getExternalProviders();
    std::vector<ExternalProvider> providers = co_await std::move(fetching);
    if (auto alive = self.lock()) {
        alive->setState(Shared(std::move(providers)));
    }
}

void Requests::addRequest(TrackerInfo request)
{
    setState(state().with([&](FixedList<TrackerInfo>& copy) { copy.add(std::move(request)); }));
}

void Logs::add(Log log)
{
    if (!mounted()) {
        return;
    }
    setState(state().with([&](FixedList<Log>& copy) { copy.add(std::move(log)); }));
}

QCoro::Task<bool> Logs::exportLogs()
{
    const StateServices services = ref().read(stateServicesProvider);
    if (!services.appPath || !services.picker) {
        throw StateError("the log export has no paths or dialogs");
    }
    QCoro::Task<bool> exporting = exportLogLines(
        state().get(), *services.appPath, *services.picker, Utils(*services.clock).logFile());
    co_return co_await std::move(exporting);
}

void Traffics::addTraffic(Traffic traffic)
{
    setState(state().with([&](FixedList<Traffic>& copy) { copy.add(traffic); }));
}

void Traffics::clear()
{
    setState(state().with([](FixedList<Traffic>& copy) { copy.clear(); }));
}

void Loading::start()
{
    // Dropping the pending stop and raising the count both keep an earlier stop from ending this
    // new run.
    m_pendingStop.reset();
    m_startedAt = ref().read(stateServicesProvider).clock->monotonicNow();
    ++m_starts;
    setState(true);
}

void Loading::stop()
{
    if (m_startedAt) {
        const StateServices services = ref().read(stateServicesProvider);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            services.clock->monotonicNow() - *m_startedAt);
        if (elapsed < kMinimumShown) {
            // Were the minimum 500 ms, a stop after 200 ms would wait 300 more. Clamping a
            // negative elapsed time to zero keeps the wait from exceeding the minimum.
            const auto wait = kMinimumShown - std::max(elapsed, std::chrono::milliseconds(0));
            m_pendingStop = services.timers->startSingleShot(wait, [this, starts = m_starts] {
                // A start in between keeps the flag on.
                if (starts == m_starts) {
                    setState(false);
                }
            });
            return;
        }
    }
    setState(false);
}

} // namespace quenzit
