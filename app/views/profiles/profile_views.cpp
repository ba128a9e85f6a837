/*
 * Connects the profile views to the provider container. ProfilesPageModel keeps a snapshot of the
 * profile list and rebuilds it whenever a provider it listens to changes; EditProfileModel wraps
 * the controller of one profile under edit; PreviewProfileModel fetches one generated text. Each
 * finds its container through profileViewsContainer() and does nothing useful without one. Longer
 * work runs as detached coroutines, and those that report back check that their model still exists
 * before they touch it.
 */
#include "profile_views.h"

#include "common/collections/move_reported.h"
#include "common/text/number_utils.h"
#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "core/actions/profiles_action.h"
#include "core/actions/setup_action.h"
#include "core/profiles/profile_form_rules.h"
#include "l10n/current_app_localizations.h"
#include "models/screens/profiles_state.h"
#include "providers/busy_holders.h"
#include "providers/global_state.h"
#include "providers/profile_state_holders.h"
#include "providers/profiles_holders.h"

#include <QCoro/QCoroTask>

namespace quenzit {

namespace {

// Not owned. Whoever sets it must keep the container alive while models use it and set null to
// return to the application's.
ProviderContainer* profileViewsHarnessContainer = nullptr;

// The harness's container when one is set, else the application's.
ProviderContainer* profileViewsContainer()
{
    if (profileViewsHarnessContainer)
        return profileViewsHarnessContainer;
    // Null when the application has no container yet, so callers must test the result.
    GlobalState& global = GlobalState::instance();
    return global.hasContainer() ? &global.container() : nullptr;
}

// No key means no message and gives an empty string. A key that the catalogue lacks is shown as it
// is, so a message is never silently dropped.
QString profileViewsText(const std::optional<std::string>& key)
{
    if (!key)
        return {};
    return currentAppLocalizations()
        .text(QString::fromStdString(*key))
        .value_or(QString::fromStdString(*key));
}

// Accepts only text that is a whole number in the 64-bit range: "42" gives 42, while "", "42a" and
// an overflowing number give nullopt.
std::optional<std::int64_t> profileViewsId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(id) : std::nullopt;
}

// Entries the profile has no value for, subscriptionInfo and lastUpdate, are present in the map as
// invalid variants, so a view can tell "unknown" from zero.
QVariantMap profileViewsMap(const Profile& profile, bool updating)
{
    QVariant info;
    if (profile.subscriptionInfo) {
        const SubscriptionInfo& s = *profile.subscriptionInfo;
        info = QVariantMap {{QStringLiteral("upload"), static_cast<double>(s.upload)},
            {QStringLiteral("download"), static_cast<double>(s.download)},
            {QStringLiteral("total"), static_cast<double>(s.total)},
            {QStringLiteral("expire"), static_cast<double>(s.expire)}};
    }
    // The id goes out as text and returns through profileViewsId(), because a double holds whole
    // numbers exactly only up to 2^53. The byte counts and times here do go out as doubles.
    return QVariantMap {
        {QStringLiteral("id"), QString::number(profile.id)},
        {QStringLiteral("label"), QString::fromStdString(profile.label)},
        {QStringLiteral("realLabel"), QString::fromStdString(realLabel(profile))},
        {QStringLiteral("url"), QString::fromStdString(profile.url)},
        {QStringLiteral("isUrl"), !profile.url.empty()},
        {QStringLiteral("subscriptionInfo"), info},
        {QStringLiteral("lastUpdate"),
            profile.lastUpdateDate
                ? QVariant(static_cast<double>(profile.lastUpdateDate->toMSecsSinceEpoch()))
                : QVariant()},
        {QStringLiteral("updating"), updating},
    };
}

// Runs a task nobody awaits; the view model may be gone when it ends.
void profileViewsDetach(QCoro::Task<> task)
{
    runDetached(std::move(task));
}

} // namespace

// Affects later lookups only. A ProfilesPageModel already attached keeps its container until
// attach() runs again, so set this before creating the models.
void setProfileViewsContainer(ProviderContainer* container)
{
    profileViewsHarnessContainer = container;
}

// ---- ProfileRules ------------------------------------------------------------------------------

QString ProfileRulesBridge::addUrlMessage(const QString& text) const
{
    return addProfileUrlMessage(text);
}

QString ProfileRulesBridge::nameMessage(const QString& text) const
{
    return profileViewsText(profileNameMessage(text.toStdString()));
}

QString ProfileRulesBridge::urlMessage(const QString& text) const
{
    return profileViewsText(profileUrlMessage(text.toStdString()));
}

QString ProfileRulesBridge::intervalMessage(const QString& text) const
{
    return profileViewsText(profileIntervalMessage(text.toStdString()));
}

QVariantList ProfileRulesBridge::moved(const QVariantList& ids, int from, int to) const
{
    std::vector<QVariant> items(ids.begin(), ids.end());
    // Negative positions leave the order as it was; cast to std::size_t, -1 would turn into a huge
    // index.
    if (from >= 0 && to >= 0)
        moveReported(items, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    return QVariantList(items.begin(), items.end());
}

QString ProfileRulesBridge::sizeText(double bytes) const
{
    return QString::fromStdString(traffic(bytes).show());
}

// ---- ProfileAddActions -------------------------------------------------------------------------

void ProfileAddActions::addFromQrCode()
{
    // Without a container the request is dropped. Otherwise calling the notifier starts the task,
    // and no result comes back to this object.
    if (ProviderContainer* container = profileViewsContainer())
        profileViewsDetach(container->notifier(profilesActionProvider)->addProfileFormQrCode());
}

void ProfileAddActions::addFromFile()
{
    if (ProviderContainer* container = profileViewsContainer())
        profileViewsDetach(container->notifier(profilesActionProvider)->addProfileFormFile());
}

void ProfileAddActions::addFromUrl(const QString& url)
{
    if (ProviderContainer* container = profileViewsContainer())
        profileViewsDetach(container->notifier(profilesActionProvider)->addProfileFormURL(url.toStdString()));
}

// ---- ProfilesPageModel -------------------------------------------------------------------------

ProfilesPageModel::ProfilesPageModel(QObject* parent)
    : QObject(parent)
{
    attach();
}

// Lowers the flag that the continuation in updateProfiles() shares, which outlives this object
// through its shared_ptr.
ProfilesPageModel::~ProfilesPageModel()
{
    *m_alive = false;
}

// Can be called again to move to another container. Everything tied to the old one is released
// before the new one is looked up, since the listeners and the controller refer to it.
void ProfilesPageModel::attach()
{
    m_subscriptions.clear();
    m_updatingSubscriptions.clear();
    m_controller.reset();
    m_container = profileViewsContainer();
    if (!m_container) {
        emit changed();
        return;
    }
    m_controller = std::make_unique<ProfilesPageController>(*m_container);
    // The listeners ignore the values they are handed, because refresh() reads the whole state
    // anew.
    auto again = [this](const auto*, const auto&) { refresh(); };
    m_subscriptions.push_back(m_container->listen(profilesStateProvider, again));
    m_subscriptions.push_back(m_container->listen(loadingProvider(LoadingTag::profiles), again));
    // Fills the snapshot at once, so the model does not stay empty until the first change.
    refresh();
}

// Rebuilds the snapshot in full and then emits changed() once, so views never see a half-filled
// list. The set of profiles may differ from last time, which is why the per-profile subscriptions
// are rebuilt as well.
void ProfilesPageModel::refresh()
{
    if (!m_container)
        return;
    const ProfilesState state = m_container->read(profilesStateProvider);
    m_stored = state.profiles;
    m_currentProfileId
        = state.currentProfileId ? QVariant(QString::number(*state.currentProfileId)) : QVariant();
    // At least one column, so a layout can divide by the number.
    m_columns = std::max(1, state.columns);
    m_loading = m_container->read(loadingProvider(LoadingTag::profiles));
    m_updatingSubscriptions.clear();
    m_profiles.clear();
    for (const Profile& profile : m_stored) {
        const auto flag = isUpdatingProvider(updatingKey(profile));
        // Queued, because refresh() clears m_updatingSubscriptions: a direct call would destroy
        // this very subscription while its callback is still running. The listeners made in
        // attach() may call refresh() directly, as it leaves m_subscriptions alone.
        m_updatingSubscriptions.push_back(m_container->listen(flag, [this](const auto*, const auto&) {
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
        }));
        m_profiles.append(profileViewsMap(profile, m_container->read(flag)));
    }
    emit changed();
}

bool ProfilesPageModel::busy() const
{
    return m_controller && m_controller->busy();
}

// Searches the last snapshot and returns a copy, so the caller's profile stays valid when
// refresh() replaces m_stored.
std::optional<Profile> ProfilesPageModel::find(const QString& id) const
{
    const auto wanted = profileViewsId(id);
    if (!wanted)
        return std::nullopt;
    if (const Profile* found = getProfile(m_stored, *wanted))
        return *found;
    return std::nullopt;
}

QVariant ProfilesPageModel::profile(const QString& id) const
{
    // The map's "updating" entry is fixed to false here; the live flag is found in the list that
    // refresh() builds.
    const auto found = find(id);
    return found ? QVariant(profileViewsMap(*found, false)) : QVariant();
}

void ProfilesPageModel::select(const QString& id)
{
    if (const auto wanted = profileViewsId(id); wanted && m_controller)
        m_controller->select(*wanted);
}

void ProfilesPageModel::updateProfiles()
{
    // One update run at a time: a call made while the controller is busy is ignored.
    if (!m_controller || m_controller->busy())
        return;
    auto alive = m_alive;
    auto running = m_controller->updateProfiles(m_stored);
    // Emitted after the task was created. A QCoro task runs up to its first suspension at once, so
    // a view that reads busy() now sees the state the controller set at its start.
    emit busyChanged();
    // The lambda takes its data as parameters and captures nothing. Parameters are moved into the
    // coroutine's frame, whereas captures would die with the temporary lambda at the end of this
    // statement. The other detached lambdas below follow the same rule.
    profileViewsDetach([](QCoro::Task<> running, std::shared_ptr<bool> alive,
                           QPointer<ProfilesPageModel> self) -> QCoro::Task<> {
        co_await std::move(running);
        if (*alive && self)
            emit self->busyChanged();
    }(std::move(running), alive, this));
}

void ProfilesPageModel::syncProfile(const QString& id)
{
    if (const auto found = find(id); found && m_controller)
        profileViewsDetach(m_controller->syncProfile(*found));
}

void ProfilesPageModel::exportFile(const QString& id)
{
    const auto found = find(id);
    if (!found || !m_controller)
        return;
    auto exporting = m_controller->exportFile(*found);
    // The id travels along so that exportFinished can tell which profile it speaks of when several
    // exports overlap.
    profileViewsDetach(
        [](QCoro::Task<bool> exporting, QPointer<ProfilesPageModel> self, QString id) -> QCoro::Task<> {
            const bool saved = co_await std::move(exporting);
            if (self)
                emit self->exportFinished(id, saved);
        }(std::move(exporting), this, id));
}

void ProfilesPageModel::deleteProfile(const QString& id)
{
    if (const auto wanted = profileViewsId(id); wanted && m_controller)
        profileViewsDetach(m_controller->deleteProfile(*wanted));
}

void ProfilesPageModel::saveOrder(const QVariantList& ids)
{
    if (!m_controller)
        return;
    std::vector<std::int64_t> order;
    for (const QVariant& each : ids) {
        // Entries that are not ids are skipped and the rest keep their order: "3", "x", "1" gives
        // 3, 1.
        if (const auto id = profileViewsId(each.toString()))
            order.push_back(*id);
    }
    m_controller->saveOrder(order);
}

// ---- EditProfileModel --------------------------------------------------------------------------

EditProfileModel::EditProfileModel(QObject* parent)
    : QObject(parent)
{ }

EditProfileModel::~EditProfileModel() = default;

void EditProfileModel::setProfileId(const QString& id)
{
    // Setting the same id again is a no-op only once a controller exists. After a failed lookup
    // the same id may be set again to retry.
    if (m_profileId == id && m_controller)
        return;
    m_profileId = id;
    m_controller.reset();
    ProviderContainer* container = profileViewsContainer();
    const auto wanted = profileViewsId(id);
    if (container && wanted) {
        // Must stay alive until the controller has been built, because the pointer found below
        // refers into this list.
        const auto listed = container->read(profilesProvider);
        if (const Profile* found = getProfile(*listed, *wanted)) {
            m_controller = std::make_unique<EditProfileController>(*container, *found);
            m_controller->loadFileInfo();
        }
    }
    // All three are emitted even when no profile was found, so that views drop the values of the
    // previous one.
    emit openedChanged();
    emit fieldsChanged();
    emit fileChanged();
}

QString EditProfileModel::editorTitle() const
{
    if (!m_controller)
        return {};
    const QString trimmed = QString::fromStdString(m_controller->label).trimmed();
    // Uses the label as currently edited. A blank label gives the id instead: "  " on profile 42
    // is titled "42".
    return trimmed.isEmpty() ? QString::number(m_controller->opened().id) : trimmed;
}

QString EditProfileModel::label() const
{
    return m_controller ? QString::fromStdString(m_controller->label) : QString();
}

void EditProfileModel::setLabel(const QString& text)
{
    // Setting an equal text emits nothing, which keeps a two-way binding between field and model
    // from looping.
    if (!m_controller || label() == text)
        return;
    m_controller->label = text.toStdString();
    emit fieldsChanged();
}

QString EditProfileModel::url() const
{
    return m_controller ? QString::fromStdString(m_controller->url) : QString();
}

void EditProfileModel::setUrl(const QString& text)
{
    if (!m_controller || url() == text)
        return;
    m_controller->url = text.toStdString();
    emit fieldsChanged();
    // A change of address also announces the file properties, as setAutoUpdate() does; the label
    // and the interval leave them alone.
    emit fileChanged();
}

void EditProfileModel::setAutoUpdate(bool on)
{
    if (!m_controller || m_controller->autoUpdate == on)
        return;
    m_controller->autoUpdate = on;
    emit fieldsChanged();
    emit fileChanged();
}

QString EditProfileModel::intervalText() const
{
    return m_controller ? QString::fromStdString(m_controller->intervalText) : QString();
}

void EditProfileModel::setIntervalText(const QString& text)
{
    if (!m_controller || intervalText() == text)
        return;
    m_controller->intervalText = text.toStdString();
    emit fieldsChanged();
}

double EditProfileModel::fileSize() const
{
    // hasFileInfo() has to imply a controller with file information, as both are dereferenced here
    // without another check.
    return hasFileInfo() ? static_cast<double>(m_controller->fileInfo()->size) : 0;
}

double EditProfileModel::fileModified() const
{
    return hasFileInfo() ? static_cast<double>(m_controller->fileInfo()->lastModified.toMSecsSinceEpoch())
                         : 0;
}

QVariant EditProfileModel::cachedText() const
{
    // An invalid variant means there is no cached text, which differs from a text that is empty.
    return m_controller && m_controller->cachedText() ? QVariant(*m_controller->cachedText()) : QVariant();
}

QVariant EditProfileModel::editorText()
{
    if (!m_controller)
        return {};
    try {
        const auto text = m_controller->editorText();
        // Announced on every read that succeeds, with or without a text. When reading throws, the
        // signal is skipped and the caller gets an invalid variant.
        emit fileChanged();
        return text ? QVariant(*text) : QVariant();
    } catch (const std::exception& error) {
        // Bytes that are not UTF-8 open no editor; say why.
        if (ProviderContainer* container = profileViewsContainer()) {
            const auto hooks = container->read(actionHooksProvider);
            // The global state named by the container's hooks takes precedence; the application's
            // is the fallback when there are no hooks or they name none.
            GlobalState& global = hooks && hooks->global ? *hooks->global : GlobalState::instance();
            global.showNotifier(QString::fromStdString(error.what()));
        }
        return {};
    }
}

void EditProfileModel::validateEditorText(const QString& text)
{
    if (!m_controller)
        return;
    // The result arrives later through editorVerdict(), carrying the controller's message
    // unchanged. If the model is gone by then, it is dropped.
    auto checking = m_controller->validateEditorText(text);
    profileViewsDetach(
        [](QCoro::Task<std::string> checking, QPointer<EditProfileModel> self) -> QCoro::Task<> {
            const std::string message = co_await std::move(checking);
            if (self)
                emit self->editorVerdict(QString::fromStdString(message));
        }(std::move(checking), this));
}

void EditProfileModel::acceptEditorText(const QString& text)
{
    if (!m_controller)
        return;
    m_controller->acceptEditorText(text);
    emit fileChanged();
}

void EditProfileModel::upload()
{
    if (!m_controller)
        return;
    auto picking = m_controller->pickUpload();
    profileViewsDetach([](QCoro::Task<bool> picking, QPointer<EditProfileModel> self) -> QCoro::Task<> {
        const bool picked = co_await std::move(picking);
        if (self) {
            // Sent before uploadFinished, so a handler of that signal already finds the file
            // properties refreshed. Both signals are sent when nothing was picked too.
            emit self->fileChanged();
            emit self->uploadFinished(picked);
        }
    }(std::move(picking), this));
}

void EditProfileModel::save(bool disableAutoUpdate)
{
    if (!m_controller)
        return;
    // Saving does not close anything here: saveFinished() hands the view both the controller's
    // decision on closing and the text of a rejection.
    auto saving = m_controller->save(disableAutoUpdate);
    profileViewsDetach([](QCoro::Task<EditProfileController::SaveOutcome> saving,
                           QPointer<EditProfileModel> self) -> QCoro::Task<> {
        const auto outcome = co_await std::move(saving);
        if (self)
            emit self->saveFinished(outcome.closes, QString::fromStdString(outcome.rejection));
    }(std::move(saving), this));
}

// Tells the controller that the view has closed but keeps it, so the fields stay readable until
// another id is set.
void EditProfileModel::close()
{
    if (m_controller)
        m_controller->closed();
}

// ---- PreviewProfileModel -----------------------------------------------------------------------

PreviewProfileModel::PreviewProfileModel(QObject* parent)
    : QObject(parent)
{ }

PreviewProfileModel::~PreviewProfileModel() = default;

// Runs once per object, and the profile id has to be set before the first call. The flag is raised
// before the id and the container are checked, so a call that finds either missing also uses up
// the one start.
void PreviewProfileModel::start()
{
    if (m_started)
        return;
    m_started = true;
    ProviderContainer* container = profileViewsContainer();
    const auto id = profileViewsId(m_profileId);
    if (!container || !id)
        return;
    auto generating = container->notifier(setupActionProvider)->getProfileWithId(*id);
    profileViewsDetach(
        [](QCoro::Task<std::string> generating, QPointer<PreviewProfileModel> self) -> QCoro::Task<> {
            const std::string text = co_await std::move(generating);
            // The preview may be closed while the text is still being generated; the result is
            // then discarded.
            if (!self)
                co_return;
            self->m_content = QString::fromStdString(text);
            emit self->contentChanged();
        }(std::move(generating), this));
}

} // namespace quenzit
