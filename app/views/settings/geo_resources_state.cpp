/*
 * Gives QML the geo-data rules as variants and strings, and keeps the state of one geo-data row. A
 * change of registry or index makes the row read its file line again. A sync runs as a detached
 * coroutine that sets the busy flag through the guard's callbacks, then refreshes the line and
 * reports its end.
 */
#include "geo_resources_state.h"

#include "common/files/app_path.h"
#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "core/settings/geo_resources.h"
#include "providers/global_state.h"
#include "state/holder_registry.h"

#include <QVariantMap>

namespace quenzit {

namespace {

QString geoText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

QString GeoRulesBridge::invalidText() const
{
    return QString::fromLatin1(kInvalidGeoUrlText);
}

QVariantList GeoRulesBridge::items() const
{
    QVariantList out;
    for (const GeoItem& item : geoItems()) {
        out.append(QVariantMap {{QStringLiteral("label"), geoText(item.label)},
            {QStringLiteral("key"), geoText(item.key)},
            {QStringLiteral("fileName"), geoText(item.fileName)}});
    }
    return out;
}

QVariant GeoRulesBridge::defaultAddress(const QString& key) const
{
    const auto address = defaultGeoAddress(key.toStdString());
    return address ? QVariant(geoText(*address)) : QVariant();
}

bool GeoRulesBridge::offersReset(const QString& start, const QString& key) const
{
    return geoUrlOffersReset(start.toStdString(), defaultGeoAddress(key.toStdString()));
}

QString GeoRulesBridge::decide(const QVariant& result, const QString& current) const
{
    // Null becomes nullopt, which stays distinct from an empty text: that one is passed on as a
    // string to be judged.
    const std::optional<std::string> text = result.isValid() && !result.isNull()
        ? std::optional(result.toString().toStdString())
        : std::nullopt;
    switch (decideGeoUrl(text, current.toStdString())) {
    case GeoUrlDecision::invalid:
        return QStringLiteral("invalid");
    case GeoUrlDecision::store:
        return QStringLiteral("store");
    case GeoUrlDecision::nothing:
        break;
    }
    return QStringLiteral("nothing");
}

QObject* GeoDataRowState::registry() const
{
    return m_registry.data();
}

void GeoDataRowState::setRegistry(QObject* registry)
{
    auto* next = qobject_cast<HolderRegistry*>(registry);
    if (next == m_registry) {
        return;
    }
    m_registry = next;
    emit changed();
    refresh();
}

void GeoDataRowState::setIndex(int index)
{
    if (index == m_index) {
        return;
    }
    m_index = index;
    emit changed();
    refresh();
}

void GeoDataRowState::refresh()
{
    QString line;
    // The index starts at -1, so a row without a valid index or registry gets an empty line. The
    // size is cast to int to keep the comparison signed.
    if (m_registry && m_index >= 0 && m_index < static_cast<int>(geoItems().size())) {
        const ActionHooks& hooks = *m_registry->container().read(actionHooksProvider);
        // Paths set in the hooks win over the process-wide ones, so a container can point the row
        // at its own home directory.
        const AppPath& paths = hooks.paths ? *hooks.paths : AppPath::instance();
        const GeoItem& item = geoItems()[static_cast<std::size_t>(m_index)];
        line = geoText(geoFileLine(geoFileInfo(paths.homeDirPath(), item.fileName)));
    }
    // Reading the same line again sends no signal.
    if (line != m_fileLine) {
        m_fileLine = line;
        emit fileLineChanged();
    }
}

void GeoDataRowState::sync()
{
    // A busy row ignores further calls. The index is checked here because runSync() indexes the
    // item list without a check of its own.
    if (!m_registry || m_busy || m_index < 0 || m_index >= static_cast<int>(geoItems().size())) {
        return;
    }
    runDetached(runSync());
}

QCoro::Task<> GeoDataRowState::runSync()
{
    // The row may be destroyed while the task is suspended, so the callbacks and everything after
    // the wait reach it through this weak pointer.
    const QPointer<GeoDataRowState> self(this);
    ProviderContainer& container = m_registry->container();
    GlobalState* hooked = container.read(actionHooksProvider)->global;
    GlobalState& global = hooked ? *hooked : GlobalState::instance();
    CoreController& controller = kernelController(container);
    // Copied and captured by value, so a change of index during the sync does not change which
    // item is updated. The refresh afterwards uses the index the row has by then.
    const GeoItem item = geoItems()[static_cast<std::size_t>(m_index)];

    GuardOptions options;
    options.silence = false;
    options.onStart = [self] {
        if (self) {
            self->setBusy(true);
        }
    };
    options.onEnd = [self] {
        if (self) {
            self->setBusy(false);
        }
    };
    // Named first: GCC 12 can destroy a temporary task twice inside co_await.
    auto guarded
        = global.safeRun([&controller, item] { return updateGeoDataItem(controller, item); }, options);
    co_await std::move(guarded);
    if (self) {
        self->refresh();
        emit self->synced();
    }
}

void GeoDataRowState::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        emit busyChanged();
    }
}

} // namespace quenzit
