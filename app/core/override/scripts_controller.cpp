/*
 * Connects a script screen to the shared script list and to one selected id, both held in a
 * provider container. Changes are written to the container and come back through the listeners,
 * which refresh the cached members and emit the signals. Records cross to the screen as maps with
 * the id as text and are parsed again before use. writeBody touches only the file and put only the
 * list, so a complete save needs both.
 */
#include "core/override/scripts_controller.h"

#include "common/files/atomic_file.h"
#include "common/utils.h"
#include "core/override/override_rules.h"
#include "core/override/script_files.h"
#include "providers/global_state.h"
#include "providers/profiles_holders.h"
#include "providers/screen_holders.h"
#include "providers/selection_holders.h"

#include <QFile>

#include <algorithm>

namespace quenzit {

namespace {

QVariantMap scriptToVariant(const Script& script)
{
    QVariantMap map = jsonToVariant(toJson(script)).toMap();
    // Overwrites the id from the JSON with decimal text, the form scriptFromVariant reads back
    // without rounding.
    map.insert(QStringLiteral("id"), QString::number(script.id));
    return map;
}

// Takes only the id, label and update time from the map; other keys are ignored. A map without a
// numeric id gives nothing, which saveRecord relies on to recognise a new script.
std::optional<Script> scriptFromVariant(const QVariantMap& map)
{
    bool ok = false;
    const qint64 id = map.value(QStringLiteral("id")).toString().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    Json json = Json::object();
    json["id"] = id;
    json["label"] = map.value(QStringLiteral("label")).toString().toStdString();
    json["lastUpdateTime"] = map.value(QStringLiteral("lastUpdateTime")).toString().toStdString();
    try {
        return Script::fromJson(json);
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

} // namespace

// Ties both subscriptions to the container they listen to, so they are replaced together. A set
// m_attached is also how the writing methods know that they have a container.
struct ScriptsController::Attached {
    ProviderContainer* container = nullptr;
    Subscription scripts;
    Subscription selection;
};

ScriptsController::ScriptsController(QObject* parent)
    : QObject(parent)
    , m_selectionKey(Utils().id())
{ }

// Deleting the unique_ptr needs the complete Attached type, so the destructor has to be defined
// after the struct.
ScriptsController::~ScriptsController() = default;

void ScriptsController::setContainerHandle(QObject* handle)
{
    if (handle == m_containerHandle) {
        return;
    }
    m_containerHandle = handle;
    emit containerHandleChanged();
    // Before the first attach, or while the component is still being built, the handle is only
    // stored; attach reads it when it runs. Later changes attach again at once.
    if (m_complete && m_attachAsked) {
        attach();
    }
}

void ScriptsController::setHomeDir(const QString& dir)
{
    if (dir == m_homeDir) {
        return;
    }
    m_homeDir = dir;
    // Dropping the own paths makes an empty folder fall back to the app's shared ones in paths().
    m_ownPaths.reset();
    if (!dir.isEmpty()) {
        m_ownPaths = std::make_unique<AppPath>(
            AppPath::Folders {dir, dir + QStringLiteral("/tmp"), dir, dir}, [] { return Utils().id(); });
    }
    emit homeDirChanged();
}

void ScriptsController::componentComplete()
{
    m_complete = true;
    attach();
}

ProviderContainer* ScriptsController::container() const
{
    return containerOf(m_containerHandle);
}

const AppPath& ScriptsController::paths() const
{
    return m_ownPaths ? *m_ownPaths : AppPath::instance();
}

void ScriptsController::attach()
{
    m_attachAsked = true;
    // The old listeners go before the new container is looked up, so without a container the
    // controller is detached and its writes do nothing.
    m_attached.reset();
    ProviderContainer* target = container();
    if (!target) {
        return;
    }
    auto attached = std::make_unique<Attached>();
    attached->container = target;
    attached->scripts = target->listen(
        scriptsProvider,
        [this](const auto*, const AsyncValue<SharedList<Script>>& value) {
            std::vector<Script> next = carriedList(value);
            // An update that carries an equal list emits nothing, so the screen does not rebuild
            // its rows for it.
            if (next != m_scripts) {
                m_scripts = std::move(next);
                emit scriptsChanged();
            }
        },
        true);
    attached->selection = target->listen(
        itemProvider(m_selectionKey),
        [this](const auto*, const QVariant& value) {
            // A null value means no selection and becomes the empty string, the reverse of what
            // setSelected writes.
            const QString next = value.isNull() ? QString() : value.toString();
            if (next != m_selected) {
                m_selected = next;
                emit selectedChanged();
            }
        },
        true);
    // Set only once both listens have returned, so an exception from either leaves the controller
    // detached and not half attached.
    m_attached = std::move(attached);
}

QVariantList ScriptsController::scripts() const
{
    QVariantList list;
    for (const Script& script : m_scripts) {
        list.append(scriptToVariant(script));
    }
    return list;
}

QString ScriptsController::newScriptTemplateText() const
{
    return QString::fromStdString(newScriptTemplate());
}

// Writes only to the provider; m_selected and its signal follow from the listener, not from here.
void ScriptsController::setSelected(const QString& id)
{
    if (m_attached) {
        m_attached->container->notifier(itemProvider(m_selectionKey))
            ->setState(id.isEmpty() ? QVariant() : QVariant(id));
    }
}

void ScriptsController::toggleSelected(const QString& id)
{
    setSelected(m_selected == id ? QString() : id);
}

void ScriptsController::clearSelection()
{
    setSelected({});
}

// Returns a copy, because the listener may replace m_scripts and leave a pointer into it dangling.
std::optional<Script> ScriptsController::scriptOf(const QString& id) const
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    if (const Script* found = getScript(m_scripts, value)) {
        return *found;
    }
    return std::nullopt;
}

// An id that is not in the list opens the editor as for a new script, with a null record and an
// empty label.
QVariantMap ScriptsController::editorInput(const QString& id) const
{
    const std::optional<Script> script = scriptOf(id);
    std::optional<std::string> body;
    if (script) {
        body = ScriptFiles(paths()).content(*script);
    }
    QVariantMap input;
    input.insert(QStringLiteral("script"), script ? QVariant(scriptToVariant(*script)) : QVariant());
    input.insert(QStringLiteral("label"), script ? QString::fromStdString(script->label) : QString());
    // Only a missing body takes the template; a file that exists but is empty opens as empty text.
    input.insert(QStringLiteral("body"), QString::fromStdString(body.value_or(newScriptTemplate())));
    return input;
}

QVariantMap ScriptsController::saveRecord(const QVariant& opened, const QString& label) const
{
    // A null or empty opened value has no id and so leads to a new script. Nothing is stored here.
    if (auto script = scriptFromVariant(opened.toMap())) {
        script->label = label.toStdString();
        return scriptToVariant(*script);
    }
    return scriptToVariant(Script::create(label.toStdString()));
}

QVariantMap ScriptsController::writeBody(const QVariantMap& record, const QString& body) const
{
    const std::optional<Script> script = scriptFromVariant(record);
    if (!script) {
        return {{QStringLiteral("error"), QStringLiteral("not a script")}};
    }
    try {
        // Failures come back as a map because the caller is a screen. That map has no id, so put
        // would refuse it.
        return scriptToVariant(ScriptFiles(paths()).save(*script, body.toStdString()));
    } catch (const std::exception& failure) {
        return {{QStringLiteral("error"), QString::fromUtf8(failure.what())}};
    }
}

bool ScriptsController::isTaken(const QString& label) const
{
    const std::string text = label.toStdString();
    return std::any_of(
        m_scripts.begin(), m_scripts.end(), [&](const Script& each) { return each.label == text; });
}

QString ScriptsController::nameError(const QString& text, const QString& openedLabel) const
{
    if (text.isEmpty()) {
        return QStringLiteral("emptyTip");
    }
    // The script's own label passes unchanged: with labels a and b and a opened, a is accepted and
    // b gives existsTip.
    if (text != openedLabel && isTaken(text)) {
        return QStringLiteral("existsTip");
    }
    return {};
}

bool ScriptsController::put(const QVariantMap& record)
{
    const std::optional<Script> script = scriptFromVariant(record);
    if (!script || !m_attached) {
        return false;
    }
    m_attached->container->notifier(scriptsProvider)->put(*script);
    return true;
}

void ScriptsController::deleteScript(const QString& id)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    if (!ok || !m_attached) {
        return;
    }
    m_attached->container->notifier(scriptsProvider)->del(value);
    // The selection is emptied whichever script it held, not just when it held the deleted one.
    clearSelection();
    QFile::remove(paths().getScriptPath(value));
}

} // namespace quenzit
