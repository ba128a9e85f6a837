/*
 * Moves the group computation off the calling thread, and separately describes the kernel's raw
 * "GLOBAL" entry as one line of text. The first runs buildGroups in a QtConcurrent job and turns
 * what comes back into a list or a GroupsBuildError. The second only reads the given data through
 * the small text helpers and returns the level and line, so writing it to the log is left to the
 * caller.
 */
#include "core/kernel/groups_task.h"

#include "common/time/future_result.h"
#include "models/proxies/group_building.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <variant>

namespace quenzit {

namespace {

// The groups, or the reason they could not be read: failures cross the thread as data.
using Outcome = std::variant<std::vector<Group>, std::string>;

// Stops at whichever is smaller, the list or count: {"a","b","c"} with 2 gives "a,b", and an empty
// list gives empty text.
std::string joinFirst(const std::vector<std::string>& names, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < count; ++i) {
        if (i > 0)
            text += ',';
        text += names[i];
    }
    return text;
}

// A missing key and a JSON null both read as empty text. Any other value that is not a string is
// shown as its JSON, so a number 5 becomes "5".
std::string textField(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    return found->is_string() ? found->get<std::string>() : found->dump();
}

std::vector<std::string> memberNames(const Json& group)
{
    std::vector<std::string> names;
    const auto all = group.find("all");
    if (all == group.end() || !all->is_array())
        return names;
    names.reserve(all->size());
    for (const Json& name : *all)
        names.push_back(name.is_string() ? name.get<std::string>() : name.dump());
    return names;
}

} // namespace

QCoro::Task<std::vector<Group>> toGroupsTask(ComputeGroupsState state)
{
    // The job takes the state by move and owns it, so it needs nothing from the coroutine's frame
    // while it runs.
    QFuture<Outcome> building = QtConcurrent::run([state = std::move(state)]() -> Outcome {
        try {
            return buildGroups(state);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    });
    // Taken, not copied: thousands of members.
    Outcome outcome = co_await takeFutureResult(std::move(building));
    if (auto* message = std::get_if<std::string>(&outcome))
        throw GroupsBuildError(*message);
    co_return std::move(std::get<std::vector<Group>>(outcome));
}

std::pair<LogLevel, std::string> globalModeDebugLine(const ProxiesData& data)
{
    const std::string topLevel = " topLevelAll.first10=" + joinFirst(data.all, 10);
    const Json& proxies = data.proxies;
    // A report that is not an object gets the end iterator, so it takes the same path as one
    // without the entry.
    const auto global = proxies.is_object() ? proxies.find("GLOBAL") : proxies.end();
    if (global != proxies.end() && global->is_object()) {
        const std::vector<std::string> members = memberNames(*global);
        return {LogLevel::info,
            "[GlobalModeDebug] raw getProxies GLOBAL: type=" + textField(*global, "type")
                + " now=" + textField(*global, "now") + " all.count=" + std::to_string(members.size())
                + " all.first10=" + joinFirst(members, 10) + topLevel};
    }
    std::vector<std::string> keys;
    if (proxies.is_object()) {
        for (const auto& [key, value] : proxies.items()) {
            // Checked before the push, so a long report is left after 20 keys.
            if (keys.size() == 20)
                break;
            keys.push_back(key);
        }
    }
    return {LogLevel::warning,
        "[GlobalModeDebug] raw getProxies GLOBAL missing: keys.first20=" + joinFirst(keys, 20) + topLevel};
}

} // namespace quenzit
