/*
 * Fetches the plan list and turns it into the maps a QML page shows: cards for the current filter
 * tab, a fuller map for the detail view, and a purchase sheet object. start() begins the first
 * load, and later loads come from loadPlans() or from turning to the page. Each successful load
 * replaces the plans and resets the chosen billing periods. Choices and the emphasised card are
 * stored by plan id text, while the page addresses plans by their index in the unfiltered list.
 * State changes are announced through one shared changed() signal, on which the page reads the
 * properties again.
 */
#include "accel/views/plans_view/plans_controller.h"

#include "accel/api/api_client.h"
#include "accel/views/common/account_text.h"
#include "accel/views/plans_view/plan_rules.h"
#include "accel/views/plans_view/purchase_sheet_controller.h"
#include "common/time/run_detached.h"

#include <QPointer>

#include <exception>

namespace quenzit {

namespace {

// Converts at most count features, so a card passes 2 for its preview and the detail view passes
// the full size.
QVariantList planFeatureList(const std::vector<plan_rules::PlanFeature>& features, std::size_t count)
{
    QVariantList list;
    for (std::size_t i = 0; i < features.size() && i < count; ++i)
        list.append(QVariantMap {{QStringLiteral("text"), QString::fromStdString(features[i].text)},
            {QStringLiteral("support"), features[i].support}});
    return list;
}

QString planName(const Json& plan)
{
    return plan.is_object() && plan.contains("name") && plan["name"].is_string()
        ? QString::fromStdString(plan["name"].get<std::string>())
        : QString();
}

} // namespace

PlansController::PlansController(QObject* parent)
    : PlansController(AccountScreenServices::installed(), parent)
{ }

PlansController::PlansController(AccountScreenServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

// Runs the first load once; further calls return at the flag, so a page that is built again does
// not fetch again through here.
void PlansController::start()
{
    if (started_)
        return;
    started_ = true;
    loadPlans();
}

void PlansController::loadPlans()
{
    runDetached(load());
}

// The previous plans_ stay in place until a good reply arrives, and they survive a failed one;
// cards() hides them meanwhile because it checks loading_ and errorText_ first.
QCoro::Task<> PlansController::load()
{
    loading_ = true;
    errorText_.reset();
    emit changed();
    // The controller can be destroyed while the request is pending. After the co_await only locals
    // are touched until this pointer has been tested.
    QPointer<PlansController> self(this);
    // Optional rather than a plain array, so an empty plan list counts as a success and is not
    // taken for a failure.
    std::optional<Json> received;
    std::string failure;
    try {
        // Thrown inside the try so that a missing client ends in the same error text and loading_
        // reset as a failed request.
        if (!services_.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        const ApiResponse reply = co_await services_.api->get("/user/plan/fetch");
        if (reply.success && reply.data.is_array())
            received = reply.data;
        else
            failure = reply.message && !reply.message->empty() ? *reply.message : std::string("加载失败");
    } catch (const std::exception& error) {
        failure = "加载失败: " + account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    if (received) {
        plans_ = std::move(*received);
        initDefaultPrices();
    } else {
        errorText_ = failure;
    }
    loading_ = false;
    emit changed();
}

// Reloads only on the change from another page to this one, so repeated true calls do nothing.
// Before start() the page state is still recorded but nothing is fetched; start() does that first
// load itself.
void PlansController::setCurrentPageIsPlans(bool isPlans)
{
    const bool turnedTo = isPlans && !onPlans_;
    onPlans_ = isPlans;
    if (turnedTo && started_)
        loadPlans();
}

// Picks the first available period for each plan, in the order priceOptions() gives. Plans without
// a price get no entry, which selectedKey() reports as none. The map is rebuilt from nothing, so
// choices made before a reload are dropped and the emphasis returns to the first plan.
void PlansController::initDefaultPrices()
{
    std::map<std::string, std::string> defaults;
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        const auto options = plan_rules::priceOptions(plans_[i]);
        if (!options.empty())
            defaults[idText(static_cast<int>(i))] = options.front().key;
    }
    selectedOptions_ = std::move(defaults);
    if (!plans_.empty())
        selectedPlan_ = idText(0);
}

// The map key for a plan: its id as JSON text, so the number 7 gives 7 and the string "7" keeps
// its quotes. An index out of range gives an empty text, which no stored choice uses, since dumped
// JSON is never empty.
std::string PlansController::idText(int planIndex) const
{
    if (planIndex < 0 || planIndex >= static_cast<int>(plans_.size()))
        return {};
    const Json& plan = plans_[static_cast<std::size_t>(planIndex)];
    return plan.is_object() && plan.contains("id") ? plan["id"].dump() : std::string("null");
}

std::optional<std::string> PlansController::selectedKey(int planIndex) const
{
    const auto found = selectedOptions_.find(idText(planIndex));
    if (found == selectedOptions_.end())
        return std::nullopt;
    return found->second;
}

void PlansController::setFilterIndex(int index)
{
    if (index < 0 || index > 2 || index == filterIndex_)
        return;
    filterIndex_ = index;
    emit changed();
}

// The key is stored as given, without a check against the plan's options; purchaseSheet() returns
// null when it matches none of them. Choosing a period also emphasises the plan.
void PlansController::selectOption(int planIndex, const QString& key)
{
    if (planIndex < 0 || planIndex >= static_cast<int>(plans_.size()))
        return;
    selectedOptions_[idText(planIndex)] = key.toStdString();
    selectedPlan_ = idText(planIndex);
    emit changed();
}

void PlansController::selectPlan(int planIndex)
{
    if (planIndex < 0 || planIndex >= static_cast<int>(plans_.size()))
        return;
    selectedPlan_ = idText(planIndex);
    emit changed();
}

// Needs an index within plans_; cards() and detail() ensure that before calling. The index placed
// in the map is the one the page hands back to selectOption(), detail() and purchaseSheet().
QVariantMap PlansController::card(int planIndex) const
{
    const Json& plan = plans_[static_cast<std::size_t>(planIndex)];
    const auto options = plan_rules::priceOptions(plan);
    const auto key = selectedKey(planIndex);
    QVariantList optionList;
    QString priceText;
    QString unit;
    for (const auto& option : options) {
        optionList.append(QVariantMap {{QStringLiteral("key"), QString::fromStdString(option.key)},
            {QStringLiteral("label"), QString::fromStdString(option.label)}});
        if (key && option.key == *key) {
            priceText = QString::fromStdString(plan_rules::formatPriceWithDecimal(option.price));
            unit = QString::fromStdString(option.unit);
        }
    }
    const std::string content = plan_rules::contentOf(plan);
    const auto features = plan_rules::cardFeatures(plan);
    QString previewText;
    QString moreLine;
    // Two features fit on the card and the rest are only counted: five features give "+3". Without
    // a feature list, the content is shown as plain text instead.
    if (features) {
        if (features->size() > 2)
            moreLine = QStringLiteral("+%1 项，点下方查看完整权益").arg(features->size() - 2);
    } else if (!content.empty()) {
        previewText = QString::fromStdString(plan_rules::plainTextFromHtml(content));
    }
    // A missing value becomes null, which formatTraffic() shows as "0 GB".
    const Json traffic
        = plan.is_object() && plan.contains("transfer_enable") ? plan["transfer_enable"] : Json();
    return {
        {QStringLiteral("index"), planIndex},
        {QStringLiteral("name"), planName(plan)},
        {QStringLiteral("traffic"), QString::fromStdString(plan_rules::formatTraffic(traffic) + " 流量")},
        {QStringLiteral("options"), options.size() >= 2 ? optionList : QVariantList()},
        {QStringLiteral("selectedKey"), QString::fromStdString(key.value_or(""))},
        {QStringLiteral("hasPrice"), key.has_value()},
        {QStringLiteral("priceText"), priceText},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("features"), features ? planFeatureList(*features, 2) : QVariantList()},
        {QStringLiteral("moreLine"), moreLine},
        {QStringLiteral("previewText"), previewText},
        {QStringLiteral("noDescription"), !features && content.empty()},
        {QStringLiteral("selected"), selectedPlan_ && *selectedPlan_ == idText(planIndex)},
    };
}

// Filtering skips plans but keeps their original indices, so with the filter on, the second card
// may carry index 4.
QVariantList PlansController::cards() const
{
    QVariantList list;
    if (loading_ || errorText_)
        return list;
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        if (plan_rules::inFilter(plans_[i], filterIndex_))
            list.append(card(static_cast<int>(i)));
    }
    return list;
}

// Starts from the card's map and replaces "features" with the full list. The HTML source is added
// only when the content is of that type; otherwise the entry is empty.
QVariantMap PlansController::detail(int planIndex) const
{
    if (planIndex < 0 || planIndex >= static_cast<int>(plans_.size()))
        return {};
    QVariantMap map = card(planIndex);
    const Json& plan = plans_[static_cast<std::size_t>(planIndex)];
    const std::string content = plan_rules::contentOf(plan);
    const auto features = plan_rules::cardFeatures(plan);
    const bool html = plan_rules::contentType(content) == "html" && !content.empty();
    map.insert(QStringLiteral("html"), html ? QString::fromStdString(content) : QString());
    map.insert(
        QStringLiteral("features"), features ? planFeatureList(*features, features->size()) : QVariantList());
    return map;
}

QObject* PlansController::purchaseSheet(int planIndex)
{
    // Also covers a bad index: its empty id text has no stored choice, so plans_ is not read
    // below.
    const auto key = selectedKey(planIndex);
    if (!key)
        return nullptr;
    const Json& plan = plans_[static_cast<std::size_t>(planIndex)];
    for (const auto& option : plan_rules::priceOptions(plan)) {
        if (option.key != *key)
            continue;
        // The sheet passes this callback on to the payment steps, which may call it after the
        // controller is gone; the message is then dropped.
        QPointer<PlansController> self(this);
        auto notify = [self](const std::string& text, AccountMessageKind kind) {
            if (self)
                emit self->message(QString::fromStdString(text),
                    kind == AccountMessageKind::success ? QStringLiteral("success") : QStringLiteral("info"),
                    4000);
        };
        // The sheet takes its own copies of plan and price, so a reload that replaces plans_ does
        // not alter an open sheet. Parenting it here also keeps the QML engine from claiming
        // ownership.
        auto* sheet = new PurchaseSheetController(
            services_, plan, option.key, option.label, option.price, notify, this);
        sheet->start();
        return sheet;
    }
    return nullptr;
}

int PlansController::gridColumns(double width) const
{
    return plan_rules::gridColumns(width);
}

double PlansController::cardWidth(double width) const
{
    return plan_rules::cardWidth(width);
}

double PlansController::cardHeight(double width) const
{
    return plan_rules::cardHeight(width);
}

} // namespace quenzit
