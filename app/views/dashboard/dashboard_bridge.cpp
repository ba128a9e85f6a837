/*
 * Answers QML's questions about the dashboard's layout and texts, holds its edit state and start
 * button, and passes its changes on to the application's state. Card kinds cross to QML as
 * strings: a call parses them into enum values, applies the layout rule and turns the result back
 * into names. Writes look up the provider container at the moment of the call and change nothing
 * without one. Dialogs and the restart run as detached coroutines, so QML is not held up while a
 * question is open. The start button goes through a StartToggle whose hooks read the item's fields
 * and send its requests out.
 */
#include "views/dashboard/dashboard_bridge.h"

#include "common/text/number_utils.h"
#include "common/time/run_detached.h"
#include "common/utils.h"
#include "common/view/common_theme.h"
#include "common/view/dashboard_layout.h"
#include "common/view/text_scale.h"
#include "core/actions/action_hooks.h"
#include "core/actions/core_action.h"
#include "core/actions/setup_action.h"
#include "core/actions/start_toggle.h"
#include "l10n/current_app_localizations.h"
#include "providers/global_state.h"
#include "providers/settings_holders.h"

#include <QColor>
#include <QDateTime>
#include <QDebug>

namespace quenzit {

namespace {

// Names that match no enum value are dropped, so the result can be shorter than the input; order
// and duplicates stay as given. An input with no known name gives an empty vector, which
// saveWidgets relies on.
std::vector<DashboardWidget> dashboardWidgetsFromNames(const QStringList& names)
{
    std::vector<DashboardWidget> widgets;
    for (const QString& name : names) {
        if (auto widget = enumFromName<DashboardWidget>(name.toStdString()))
            widgets.push_back(*widget);
    }
    return widgets;
}

QStringList dashboardWidgetNames(const std::vector<DashboardWidget>& widgets)
{
    QStringList names;
    for (DashboardWidget widget : widgets)
        names.append(QString::fromUtf8(enumName(widget)));
    return names;
}

// Returns null while the application state has no container, so callers test the pointer first. It
// is asked for anew on each use instead of being kept.
ProviderContainer* dashboardAppContainer()
{
    GlobalState& global = GlobalState::instance();
    return global.hasContainer() ? &global.container() : nullptr;
}

// The message is taken by value because the coroutine runs detached: its frame must own the text
// after the caller's temporaries are gone.
QCoro::Task<> dashboardConfirmThenRestart(QString message)
{
    const std::optional<bool> confirmed = co_await GlobalState::instance().showMessage(message);
    // An empty optional also differs from true, so a dialog that ends without an answer stops here
    // just like a refusal.
    if (confirmed != true)
        co_return;
    // Looked up after the wait, so the container used is the one present once the user has
    // answered.
    if (ProviderContainer* container = dashboardAppContainer())
        runDetached(container->notifier(coreActionProvider)->restartCore());
}

QCoro::Task<> dashboardShowTip(QString title, QString message)
{
    co_await GlobalState::instance().showMessage(message, title, false);
}

} // namespace

int DashboardRulesBridge::columns(double contentWidth) const
{
    return dashboardColumns(contentWidth);
}

double DashboardRulesBridge::spacing(double textScale) const
{
    return dashboardSpacing(textScale);
}

QStringList DashboardRulesBridge::shown(const QStringList& stored) const
{
    return dashboardWidgetNames(shownDashboardWidgets(dashboardWidgetsFromNames(stored)));
}

QStringList DashboardRulesBridge::addable(const QStringList& shown) const
{
    return dashboardWidgetNames(addableDashboardWidgets(dashboardWidgetsFromNames(shown)));
}

int DashboardRulesBridge::span(const QString& name) const
{
    const auto widget = enumFromName<DashboardWidget>(name.toStdString());
    // A name that is no known card still gets a width, 4 columns, so the grid can place it.
    return widget ? dashboardGridItem(*widget).columns : 4;
}

double DashboardRulesBridge::widgetHeight(double rows, double textScale) const
{
    return getWidgetHeight(rows, textScale);
}

QString DashboardRulesBridge::countryFlag(const QString& code) const
{
    // UTF-32 in both directions keeps characters beyond the 16-bit range whole; QString stores
    // them as surrogate pairs.
    const std::u32string flag = countryCodeToEmoji(code.toStdU32String());
    return QString::fromStdU32String(flag);
}

bool DashboardRulesBridge::legendFits(double room, double uploadWidth, double downloadWidth) const
{
    return trafficLegendFits(room, uploadWidth, downloadWidth);
}

QString DashboardRulesBridge::timeText(const QVariant& runTime) const
{
    std::optional<std::int64_t> milliseconds;
    // An unset run time stays an empty optional instead of becoming 0, leaving the text for "none"
    // to getTimeText.
    if (runTime.isValid() && !runTime.isNull())
        milliseconds = runTime.toLongLong();
    return QString::fromStdString(utils().getTimeText(milliseconds));
}

QString DashboardRulesBridge::timeSample() const
{
    return QString::fromStdString(utils().getTimeDifference(QDateTime::currentMSecsSinceEpoch()));
}

QVariantMap DashboardRulesBridge::traffic(double bytes) const
{
    // The namespace is spelled out because this method's own name hides the free function inside
    // the class.
    const TrafficShow shown = quenzit::traffic(bytes);
    return {{QStringLiteral("value"), QString::fromStdString(shown.value)},
        {QStringLiteral("unit"), QString::fromStdString(shown.unit)}};
}

namespace {

// Accepts both forms a colour can take in a QML map, a QColor or a text such as "#ff112233". A
// missing key gives an empty text and so an invalid QColor, whose components read as black.
Argb dashboardArgbOf(const QVariant& value)
{
    const QColor color
        = value.metaType().id() == QMetaType::QColor ? value.value<QColor>() : QColor(value.toString());
    return static_cast<Argb>(color.rgba());
}

QString dashboardColorText(Argb argb)
{
    // HexArgb writes the alpha first, so it survives the way to QML: 0xff112233 becomes
    // "#ff112233".
    return QColor::fromRgba(argb).name(QColor::HexArgb);
}

} // namespace

QVariantMap DashboardRulesBridge::colors(const QVariantMap& scheme) const
{
    // The two container colours are set just when the scheme has them; otherwise the SchemeColors
    // defaults remain. Primary and secondary are read without that check, so a scheme has to carry
    // both.
    SchemeColors colors;
    colors.primary = dashboardArgbOf(scheme.value(QStringLiteral("primary")));
    colors.secondary = dashboardArgbOf(scheme.value(QStringLiteral("secondary")));
    if (scheme.contains(QStringLiteral("primaryContainer")))
        colors.primaryContainer = dashboardArgbOf(scheme.value(QStringLiteral("primaryContainer")));
    if (scheme.contains(QStringLiteral("secondaryContainer")))
        colors.secondaryContainer = dashboardArgbOf(scheme.value(QStringLiteral("secondaryContainer")));
    colors.dark = scheme.value(QStringLiteral("dark")).toBool();
    CommonTheme theme = CommonTheme::of(colors, 1.0);
    return {{QStringLiteral("upload"), dashboardColorText(theme.darken3PrimaryContainer())},
        {QStringLiteral("download"), dashboardColorText(theme.darken2SecondaryContainer())},
        {QStringLiteral("connected"), dashboardColorText(harmonizeColor(kConnectedGreen, colors.primary))}};
}

void DashboardController::setIsEdit(bool isEdit)
{
    if (m_isEdit == isEdit)
        return;
    m_isEdit = isEdit;
    emit isEditChanged();
}

void DashboardController::updateShown(const QStringList& shown)
{
    const QStringList addable
        = dashboardWidgetNames(addableDashboardWidgets(dashboardWidgetsFromNames(shown)));
    // Signals just on a real change, so a reshuffle of the shown cards that leaves the offer alone
    // does not make QML rebuild the add sheet.
    if (addable == m_addable)
        return;
    m_addable = addable;
    emit addableChanged();
}

StartToggleItem::StartToggleItem(QObject* parent)
    : QObject(parent)
{
    // The hooks capture this, which holds because the item owns the toggle and the toggle goes
    // with it.
    StartToggle::Hooks hooks;
    hooks.isStart = [this] { return m_isStart; };
    hooks.initialised = [this] { return m_initialised; };
    hooks.onStartedChanged = [this](bool) { emit startedChanged(); };
    hooks.updateStatus = [this](bool isStart, bool isInit) -> QCoro::Task<> {
        // Announced before the container is looked at, so listeners hear of the request with or
        // without one.
        emit requested(isStart, isInit);
        if (ProviderContainer* container = dashboardAppContainer())
            return container->notifier(setupActionProvider)->updateStatus(isStart, isInit);
        // A coroutine that ends at once, so the toggle gets a finished task to wait for. Its
        // lambda captures nothing, so nothing dangles when the lambda itself is gone.
        return []() -> QCoro::Task<> { co_return; }();
    };
    m_toggle = std::make_unique<StartToggle>(qtTimerSource(), std::move(hooks));
}

// Defined here, where StartToggle is a complete type; the header just declares it, and unique_ptr
// needs the full type to delete it.
StartToggleItem::~StartToggleItem() = default;

bool StartToggleItem::started() const
{
    return m_toggle->started();
}

void StartToggleItem::setIsStart(bool isStart)
{
    if (m_isStart == isStart)
        return;
    // Stored before sync, because the toggle's isStart hook reads this field and would otherwise
    // see the old state.
    m_isStart = isStart;
    emit isStartChanged();
    m_toggle->sync(isStart);
}

void StartToggleItem::press()
{
    m_toggle->press();
}

void DashboardActionsBridge::changeMode(const QString& mode)
{
    const auto parsed = enumFromName<Mode>(mode.toStdString());
    ProviderContainer* container = dashboardAppContainer();
    if (!parsed || !container)
        return;
    container->notifier(setupActionProvider)->changeMode(*parsed);
}

void DashboardActionsBridge::confirmRestart(const QString& messageKey)
{
    // The key is turned into text before the coroutine starts, so the question keeps the language
    // of the moment it was asked.
    runDetached(dashboardConfirmThenRestart(currentAppLocalizations().lookupByName(messageKey)));
}

void DashboardActionsBridge::showTip(const QString& titleKey, const QString& messageKey)
{
    const AppLocalizations& tr = currentAppLocalizations();
    runDetached(dashboardShowTip(tr.lookupByName(titleKey), tr.lookupByName(messageKey)));
}

void DashboardActionsBridge::setTunEnable(bool enable)
{
    if (ProviderContainer* container = dashboardAppContainer()) {
        // The update function receives the current config and returns it with one field changed,
        // so the other settings are carried over.
        container->notifier(patchClashConfigProvider)->update([enable](PatchClashConfig config) {
            config.tun.enable = enable;
            return config;
        });
    }
}

void DashboardActionsBridge::setSystemProxy(bool enable)
{
    if (ProviderContainer* container = dashboardAppContainer()) {
        container->notifier(networkSettingProvider)->update([enable](NetworkProps props) {
            props.systemProxy = enable;
            return props;
        });
    }
}

void DashboardActionsBridge::saveWidgets(const QStringList& names)
{
    const std::vector<DashboardWidget> widgets = dashboardWidgetsFromNames(names);
    ProviderContainer* container = dashboardAppContainer();
    // Also covers a list in which no name is known: the stored arrangement then stays as it was.
    if (widgets.empty() || !container)
        return;
    container->notifier(appSettingProvider)->update([&widgets](AppSettingProps props) {
        props.dashboardWidgets = widgets;
        return props;
    });
}

} // namespace quenzit
