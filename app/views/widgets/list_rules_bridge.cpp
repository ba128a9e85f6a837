/*
 * Translates between QML values and the core's types for list rows and input pages.
 * ListRulesBridge keeps no state: its calls convert their arguments, ask a core function and
 * return its answer as a word or a bool. InputPageState owns an InputPageModel, which its setters
 * build anew until componentComplete closes that phase. From then on edits go to the model and
 * emit changed, upon which QML reads entries, selection and isChanged back from it.
 */
#include "views/widgets/list_rules_bridge.h"

#include "common/view/list_rows.h"

#include <QVariantMap>

#include <algorithm>

namespace quenzit {

namespace {

QString positionName(ItemPosition position)
{
    return QString::fromLatin1(enumName(position).data(), static_cast<qsizetype>(enumName(position).size()));
}

std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const auto& text : list)
        out.push_back(text.toStdString());
    return out;
}

// Null and undefined from QML both mean "no value"; an empty text is still a value and is passed
// on as one.
std::optional<std::string> optionalText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

} // namespace

ListRulesBridge::ListRulesBridge(QObject* parent)
    : QObject(parent)
{ }

QString ListRulesBridge::visualPosition(int index, const QStringList& list, const QStringList& hidden) const
{
    // Kept in a variable because the set below needs both iterators from the same vector.
    const auto hiddenList = toStd(hidden);
    // A negative index is raised to 0 first; cast directly, -1 would become the largest
    // std::size_t.
    return positionName(calculateVisualPosition(static_cast<std::size_t>(std::max(index, 0)), toStd(list),
        std::set<std::string>(hiddenList.begin(), hiddenList.end())));
}

QString ListRulesBridge::positionInGroup(int index, int count) const
{
    return positionName(quenzit::positionInGroup(
        static_cast<std::size_t>(std::max(index, 0)), static_cast<std::size_t>(std::max(count, 0))));
}

QString ListRulesBridge::addFieldCheck(const QString& text, bool callerRejected) const
{
    switch (checkAddField(text.toStdString(), callerRejected)) {
    case FieldCheck::valid:
        return QStringLiteral("valid");
    case FieldCheck::callerError:
        return QStringLiteral("callerError");
    // Leaves the switch for the return below, which also serves as the answer for a value outside
    // the listed cases.
    case FieldCheck::empty:
        break;
    }
    return QStringLiteral("empty");
}

bool ListRulesBridge::offersReset(const QString& fieldText, const QVariant& resetValue) const
{
    return inputDialogOffersReset(fieldText.toStdString(), optionalText(resetValue));
}

// Starts with an empty list model, so the getters can use model_ before any property has been set.
InputPageState::InputPageState(QObject* parent)
    : QObject(parent)
    , model_(std::make_unique<InputPageModel>(false, std::vector<InputEntry> {}))
{ }

InputPageState::~InputPageState() = default;

// QML may set the two properties in either order. If items such as { key: "a", value: "1" } arrive
// first, they are read as plain texts and give empty entries; setting isMap then builds them again
// correctly from the kept items_.
void InputPageState::setIsMap(bool isMap)
{
    if (isMap_ == isMap || setUp_)
        return;
    isMap_ = isMap;
    rebuild();
}

void InputPageState::setItems(const QVariantList& items)
{
    if (setUp_)
        return;
    items_ = items;
    rebuild();
}

void InputPageState::classBegin() { }

// QML calls this once the initial properties are set. From here both setters return without effect
// or signal, which protects the user's edits from a later update of the owner's list.
void InputPageState::componentComplete()
{
    setUp_ = true;
}

// Replaces the whole model, so edits and selection held by the old one are gone. Both signals are
// needed: reset notifies isMap and items, changed notifies entries, selection and isChanged.
void InputPageState::rebuild()
{
    std::vector<InputEntry> entries;
    for (const auto& item : items_) {
        if (isMap_) {
            const QVariantMap pair = item.toMap();
            entries.push_back({pair.value(QStringLiteral("key")).toString().toStdString(),
                pair.value(QStringLiteral("value")).toString().toStdString()});
        } else {
            // A list page has no keys: the text goes into value and the key stays empty, as
            // addOrEdit does too.
            entries.push_back({{}, item.toString().toStdString()});
        }
    }
    model_ = std::make_unique<InputPageModel>(isMap_, std::move(entries));
    emit reset();
    emit changed();
}

QVariantList InputPageState::entries() const
{
    QVariantList out;
    for (const auto& entry : model_->entries()) {
        out.append(QVariantMap {{QStringLiteral("key"), QString::fromStdString(entry.key)},
            {QStringLiteral("value"), QString::fromStdString(entry.value)},
            {QStringLiteral("id"), QString::fromStdString(model_->idOf(entry))}});
    }
    return out;
}

QStringList InputPageState::selection() const
{
    QStringList out;
    for (const auto& id : model_->selection())
        out.append(QString::fromStdString(id));
    return out;
}

bool InputPageState::isChanged() const
{
    return model_->changed();
}

bool InputPageState::isTaken(const QString& text, const QVariant& editedId) const
{
    return model_->isTaken(text.toStdString(), optionalText(editedId));
}

void InputPageState::addOrEdit(const QVariant& result, const QVariant& editedId)
{
    // A null or undefined result leaves the model alone and emits nothing.
    if (result.isNull() || !result.isValid())
        return;
    InputEntry entry;
    if (isMap_) {
        const QVariantMap pair = result.toMap();
        entry = {pair.value(QStringLiteral("key")).toString().toStdString(),
            pair.value(QStringLiteral("value")).toString().toStdString()};
    } else {
        entry.value = result.toString().toStdString();
    }
    model_->addOrEdit(std::move(entry), optionalText(editedId));
    emit changed();
}

void InputPageState::toggle(const QString& id)
{
    model_->toggle(id.toStdString());
    emit changed();
}

void InputPageState::selectAll()
{
    model_->selectAll();
    emit changed();
}

void InputPageState::deleteSelected()
{
    model_->deleteSelected();
    emit changed();
}

void InputPageState::reorder(int from, int to)
{
    // Checked before the casts, which would turn a negative position into a huge one.
    if (from < 0 || to < 0)
        return;
    model_->reorder(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    emit changed();
}

void InputPageState::resetEntries()
{
    model_->reset();
    emit changed();
}

bool InputPageState::back()
{
    // The answer is stored before changed is emitted, because connected handlers run inside the
    // emit and may call the model again.
    const bool closes = model_->back();
    emit changed();
    return closes;
}

// Reads the model's current entries in their order and, unlike entries(), leaves out the ids,
// which only serve the page while it is open.
QVariant InputPageState::result() const
{
    QVariantList out;
    for (const auto& entry : model_->entries()) {
        if (isMap_)
            out.append(QVariantMap {{QStringLiteral("key"), QString::fromStdString(entry.key)},
                {QStringLiteral("value"), QString::fromStdString(entry.value)}});
        else
            out.append(QString::fromStdString(entry.value));
    }
    return out;
}

} // namespace quenzit
