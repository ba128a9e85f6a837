#pragma once

#include "accel/views/common/account_services.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <qcoro/qcorotask.h>

namespace quenzit {

// The traffic history: the records as the service reports them, sorted by day, with the chart of
// the latest 14 and the detail list newest first. A failed reply keeps what was shown.
class TrafficController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QVariantList bars READ bars NOTIFY changed)
    Q_PROPERTY(QVariantList details READ details NOTIFY changed)
    Q_PROPERTY(double axisTop READ axisTop NOTIFY changed)
    Q_PROPERTY(double gridStep READ gridStep NOTIFY changed)
    Q_PROPERTY(int barWidth READ barWidth NOTIFY changed)
    Q_PROPERTY(QStringList axisLabels READ axisLabels NOTIFY changed)

public:
    explicit TrafficController(QObject* parent = nullptr);
    TrafficController(AccountScreenServices services, QObject* parent = nullptr);

    // The first load; later calls do nothing.
    Q_INVOKABLE void start();
    // The refresh button and the pull.
    Q_INVOKABLE void reload();

    QCoro::Task<> load();

    bool loading() const { return loading_; }
    bool empty() const { return records_.empty(); }
    const Json& records() const { return records_; }
    // {date, upload, download, total, labelled, label, uploadGb, totalGb, tooltip: [4 lines]}
    QVariantList bars() const;
    // Newest first: {date, upload, download, total}.
    QVariantList details() const;
    double axisTop() const;
    double gridStep() const;
    int barWidth() const;
    QStringList axisLabels() const;

signals:
    void changed();

private:
    AccountScreenServices services_;
    Json records_ = Json::array();
    bool loading_ = true;
    bool started_ = false;
};

} // namespace quenzit
