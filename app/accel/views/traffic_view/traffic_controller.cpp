/*
 * Loads the account's traffic log and turns it into lists and numbers that the view binds to.
 * start() and reload() both run load() detached; load() replaces records_ with the sorted reply
 * and emits changed(), after which the getters read anew. The getters hold no chart of their own:
 * each derives its values from records_ through traffic_rules, so bars, axis and details agree as
 * long as records_ changes only together with that signal.
 */
#include "accel/views/traffic_view/traffic_controller.h"

#include "accel/api/user_api.h"
#include "accel/views/common/account_text.h"
#include "accel/views/traffic_view/traffic_rules.h"
#include "common/time/run_detached.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>
#include <stdexcept>

namespace quenzit {

TrafficController::TrafficController(QObject* parent)
    : TrafficController(AccountScreenServices::installed(), parent)
{ }

TrafficController::TrafficController(AccountScreenServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

void TrafficController::start()
{
    if (started_)
        return;
    started_ = true;
    runDetached(load());
}

void TrafficController::reload()
{
    runDetached(load());
}

QCoro::Task<> TrafficController::load()
{
    loading_ = true;
    emit changed();
    // The object can be destroyed while the request is pending. The QPointer reveals that after
    // the co_await, and the local copy of the services keeps the error print from touching
    // members.
    QPointer<TrafficController> self(this);
    const AccountScreenServices services = services_;
    try {
        if (!services.userApi)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        const ApiResponse reply = co_await services.userApi->getTrafficLog();
        // A refused or null reply leaves the old records in place. A successful reply that is no
        // list still replaces them, with an empty list.
        if (self && reply.success && !reply.data.is_null())
            records_ = traffic_rules::sortedRecords(reply.data);
    } catch (const std::exception& error) {
        services.print(std::string("加载流量日志失败: ") + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    loading_ = false;
    emit changed();
}

QVariantList TrafficController::bars() const
{
    QVariantList list;
    const traffic_rules::Chart chart = traffic_rules::chartOf(records_);
    for (const traffic_rules::ChartBar& bar : chart.bars) {
        // bar.record indexes the whole sorted list, not the visible bars: with 20 records the
        // first bar refers to record 6, and so does its tooltip.
        const Json& record = records_[bar.record];
        QVariantMap map;
        map.insert(QStringLiteral("labelled"), bar.label.has_value());
        map.insert(QStringLiteral("label"), QString::fromStdString(bar.label.value_or("")));
        map.insert(QStringLiteral("uploadGb"), bar.uploadGb);
        map.insert(QStringLiteral("totalGb"), bar.totalGb);
        QStringList tooltip;
        for (const std::string& line : traffic_rules::tooltipLines(record))
            tooltip.append(QString::fromStdString(line));
        map.insert(QStringLiteral("tooltip"), tooltip);
        list.append(map);
    }
    return list;
}

QVariantList TrafficController::details() const
{
    QVariantList list;
    // records_ is ascending by day, so walking it backwards puts the newest first.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        const Json& record = *it;
        QVariantMap map;
        // The key is tested before the lookup; a missing day is passed on as null, which dayText
        // shows as "-".
        map.insert(QStringLiteral("date"),
            QString::fromStdString(traffic_rules::dayText(
                record.is_object() && record.contains("record_at") ? record["record_at"] : Json())));
        map.insert(QStringLiteral("upload"),
            QString::fromStdString(traffic_rules::byteText(account_text::readMember(record, "u"))));
        map.insert(QStringLiteral("download"),
            QString::fromStdString(traffic_rules::byteText(account_text::readMember(record, "d"))));
        map.insert(QStringLiteral("total"),
            QString::fromStdString(traffic_rules::byteText(traffic_rules::totalBytes(record))));
        list.append(map);
    }
    return list;
}

double TrafficController::axisTop() const
{
    return traffic_rules::chartOf(records_).top;
}

double TrafficController::gridStep() const
{
    return traffic_rules::chartOf(records_).gridStep;
}

int TrafficController::barWidth() const
{
    return traffic_rules::chartOf(records_).barWidth;
}

QStringList TrafficController::axisLabels() const
{
    QStringList labels;
    for (const std::string& label : traffic_rules::axisLabels(traffic_rules::chartOf(records_)))
        labels.append(QString::fromStdString(label));
    return labels;
}

} // namespace quenzit
