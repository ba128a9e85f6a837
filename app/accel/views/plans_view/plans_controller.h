#pragma once

#include "accel/views/common/account_services.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <string>

namespace quenzit {

class PurchaseSheetController;

// The plan store: the plans as received, the chosen billing period per plan, the filter tab and
// the emphasised card. Reloads whenever the shell turns to the plans page.
class PlansController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    explicit PlansController(QObject* parent = nullptr);
    PlansController(AccountScreenServices services, QObject* parent = nullptr);

    Q_INVOKABLE void start();
    Q_INVOKABLE void loadPlans();
    // The shell's current page is (or is not) the plans page; turning to it reloads.
    Q_INVOKABLE void setCurrentPageIsPlans(bool isPlans);
    Q_INVOKABLE void selectOption(int planIndex, const QString& key);
    Q_INVOKABLE void selectPlan(int planIndex);
    // What the detail sheet shows, fixed when it opens.
    Q_INVOKABLE QVariantMap detail(int planIndex) const;
    // A purchase sheet for the plan's chosen option; null when it has none.
    Q_INVOKABLE QObject* purchaseSheet(int planIndex);

    Q_INVOKABLE int gridColumns(double width) const;
    Q_INVOKABLE double cardWidth(double width) const;
    Q_INVOKABLE double cardHeight(double width) const;

    QCoro::Task<> load();

    bool loading() const { return loading_; }
    bool hasError() const { return errorText_.has_value(); }
    QString errorText() const { return QString::fromStdString(errorText_.value_or("")); }
    int filterIndex() const { return filterIndex_; }
    void setFilterIndex(int index);
    QVariantList cards() const;
    const Json& plans() const { return plans_; }
    std::optional<std::string> selectedKey(int planIndex) const;

signals:
    void changed();
    // A message for the page's bar (the payment's success notice).
    void message(const QString& text, const QString& kind, int durationMs);

private:
    void initDefaultPrices();
    QVariantMap card(int planIndex) const;
    std::string idText(int planIndex) const;

    AccountScreenServices services_;
    Json plans_ = Json::array();
    bool loading_ = true;
    bool started_ = false;
    bool onPlans_ = false;
    std::optional<std::string> errorText_;
    std::map<std::string, std::string> selectedOptions_; // plan id text → price key
    int filterIndex_ = 0;
    std::optional<std::string> selectedPlan_;
};

} // namespace quenzit
