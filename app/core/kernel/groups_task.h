#pragma once

#include "core/kernel/core_log.h"
#include "models/kernel/group.h"
#include "models/proxies/compute_groups_state.h"

#include <QCoro/QCoroTask>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quenzit {

// The proxies report held an entry that could not be read as a group; the text says where.
class GroupsBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the sorted group list (buildGroups) on a worker thread over its own copy of the input;
// the coroutine resumes on the calling thread, where a reading failure is raised as
// GroupsBuildError.
QCoro::Task<std::vector<Group>> toGroupsTask(ComputeGroupsState state);

// The app-log line that records what the kernel reported of its "GLOBAL" group: at info level
// with its type, current member and first members, or at warning level with the first keys of
// the report when there is none.
std::pair<LogLevel, std::string> globalModeDebugLine(const ProxiesData& data);

} // namespace quenzit
