#pragma once

#include "common/time/timer_source.h"

#include <QCoro/QCoroTask>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>
#include <stdexcept>

namespace quenzit {

// What one "sc" query printed and how it ended.
struct ServiceQueryOutput {
    int exitCode = 0;
    QString output;
};

// Thrown when the query program cannot be run at all.
class ServiceQueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asks the service manager about the helper service.
class ServiceQuery {
public:
    virtual ~ServiceQuery() = default;
    virtual QCoro::Task<ServiceQueryOutput> query() = 0;
};

// Runs `program` "query" "quenzitHelperService" as a child and collects its standard output. On
// Windows the program is "sc"; here tests name the stand-in. A query that hangs is killed after
// `limit` and counts as failed (exit code -1).
class ProcessServiceQuery final : public ServiceQuery {
public:
    static constexpr std::chrono::milliseconds kDefaultLimit {10000};

    ProcessServiceQuery(TimerSource& timers, QString program = QStringLiteral("sc"),
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
        std::chrono::milliseconds limit = kDefaultLimit);

    QCoro::Task<ServiceQueryOutput> query() override;

private:
    TimerSource& timers_;
    QString program_;
    QProcessEnvironment environment_;
    std::chrono::milliseconds limit_;
};

} // namespace quenzit
