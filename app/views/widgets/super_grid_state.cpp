/*
 * Puts SuperGridLogic within reach of QML: ids cross as ints, geometry as plain numbers, and
 * changes as signals. No logic exists until `start` or the first `handleAdd` builds it; until then
 * queries give neutral answers and drag calls do nothing. Drag, hover, delete and frame-time calls
 * run through `step`, which compares the state before and after and signals the differences.
 * Changes of the card list come back through the callback handed to the logic, and the logic asks
 * for cell geometry through `measure`, which calls the QML function.
 */
#include "views/widgets/super_grid_state.h"

#include "enum/runtime_enums.h"

#include <QJSEngine>

#include <cmath>
#include <limits>

namespace quenzit {

SuperGridState::SuperGridState(QObject* parent)
    : QObject(parent)
{ }

QVariantList SuperGridState::start(const QVariantList& spans)
{
    QVariantList ids;
    if (logic_) {
        // The owner's list is read once, at creation.
        return itemIds();
    }
    std::vector<SuperGridLogic::Item> items;
    for (const QVariant& span : spans) {
        // A span is at least 1, and what does not convert to a number counts as 0 first: spans 2,
        // 0 and "x" become cards 1, 2 and 3 with spans 2, 1 and 1.
        items.push_back({nextId_, std::max(1, span.toInt())});
        ids.append(static_cast<int>(nextId_++));
    }
    // The callback already runs while the logic is being constructed, when `logic_` is still null,
    // so listeners to that first `update` read empty lists.
    logic_ = std::make_unique<SuperGridLogic>(std::move(items), [this] {
        emit itemsChanged();
        emit childrenChanged();
        emit update();
    });
    // Spacing set before this point was only stored by the setters, so it has to be handed over
    // now.
    logic_->setSpacing(mainAxisSpacing_, crossAxisSpacing_);
    logic_->setMeasurer([this] { return measure(); });
    // The logic reported its first list (one `update`) before it was in place for QML to read.
    emit itemsChanged();
    emit childrenChanged();
    return ids;
}

int SuperGridState::handleAdd(int span)
{
    // Adding to a grid that was never started creates an empty one. A later `start` then ignores
    // its spans and returns the ids already present.
    if (!logic_)
        start({});
    // The counter moves on before the logic runs, so a listener that adds another card during the
    // call gets a different id.
    const auto id = nextId_++;
    logic_->handleAdd({id, std::max(1, span)});
    return static_cast<int>(id);
}

// Searches the committed cards one by one; an unknown id gets 1, the smallest span a card can
// have.
int SuperGridState::spanOf(int id) const
{
    if (!logic_)
        return 1;
    for (const auto& item : logic_->items()) {
        if (item.id == static_cast<SuperGridLogic::Id>(id))
            return item.crossAxisCellCount;
    }
    return 1;
}

// Takes the state from before a change and compares it with the current one, so a property's
// signal goes out only when its value differs.
void SuperGridState::notify(bool wasFlying, bool wasAnimating, int wasDrag)
{
    if (wasFlying != flying())
        emit flyingChanged();
    if (wasAnimating != animating())
        emit animatingChanged();
    if (wasDrag != dragId())
        emit dragChanged();
    // Sent even when nothing above changed, because `flightPoint` is bound to this signal and
    // moves while `flying` stays true.
    emit frame();
}

template <typename Step> void SuperGridState::step(Step run)
{
    if (!logic_)
        return;
    // These must be copied before `run`, which changes the logic they are read from.
    const bool wasFlying = flying();
    const bool wasAnimating = animating();
    const int wasDrag = dragId();
    run(*logic_);
    notify(wasFlying, wasAnimating, wasDrag);
}

void SuperGridState::dragStarted(int id)
{
    step([id](SuperGridLogic& logic) { logic.handleDragStarted(static_cast<SuperGridLogic::Id>(id)); });
}

void SuperGridState::dragMoved(qreal dx, qreal dy)
{
    step([dx, dy](SuperGridLogic& logic) { logic.handleDragUpdate({dx, dy}); });
}

void SuperGridState::dropTargetEntered(int id)
{
    // A card held over its own place is no drop target.
    if (!logic_ || dragId() == id)
        return;
    // The hover lands 300 ms later through the debouncer, as a step of its own.
    const auto target = static_cast<SuperGridLogic::Id>(id);
    debouncer().call(
        FunctionTag::handleWill,
        [this, target] { step([target](SuperGridLogic& logic) { logic.handleWill(target); }); },
        SuperGridLogic::kHoverDelay);
}

void SuperGridState::dragEnded(qreal globalX, qreal globalY)
{
    step([globalX, globalY](SuperGridLogic& logic) { logic.handleDragEnd({globalX, globalY}); });
}

void SuperGridState::deleteCard(int id)
{
    step([id](SuperGridLogic& logic) { logic.handleDelete(static_cast<SuperGridLogic::Id>(id)); });
}

void SuperGridState::advance(qreal seconds)
{
    step([seconds](SuperGridLogic& logic) { logic.advance(seconds); });
}

QPointF SuperGridState::displacement(int id) const
{
    return logic_ ? logic_->displacement(static_cast<SuperGridLogic::Id>(id)) : QPointF();
}

void SuperGridState::whenTransformed(const QJSValue& callback)
{
    // A callback given before the grid exists is dropped, not kept for later.
    if (!logic_ || !callback.isCallable())
        return;
    logic_->whenTransformed([callback]() mutable { callback.call(); });
}

qreal SuperGridState::autoScrollTarget(
    qreal viewportTop, qreal viewportBottom, qreal pixels, qreal maxPixels) const
{
    // Every real number, 0 included, could be a scroll offset, so NaN stands for "do not scroll".
    // Callers have to test it with isNaN, since NaN equals nothing.
    if (!logic_ || dragId() < 0)
        return std::numeric_limits<qreal>::quiet_NaN();
    const QRectF rect = logic_->dragRect();
    return edgeAutoScrollStep(rect.top(), rect.bottom(), viewportTop, viewportBottom, pixels, 0, maxPixels)
        .value_or(std::numeric_limits<qreal>::quiet_NaN());
}

QVariantList SuperGridState::itemIds() const
{
    QVariantList ids;
    if (logic_) {
        for (const auto& item : logic_->items())
            ids.append(static_cast<int>(item.id));
    }
    return ids;
}

QVariantList SuperGridState::children() const
{
    QVariantList ids;
    if (logic_) {
        for (const auto& item : logic_->children())
            ids.append(static_cast<int>(item.id));
    }
    return ids;
}

int SuperGridState::dragId() const
{
    if (!logic_)
        return -1;
    const auto id = logic_->dragId();
    // Ids count up from 1, so -1 cannot be mistaken for a card.
    return id ? static_cast<int>(*id) : -1;
}

void SuperGridState::setMainAxisSpacing(qreal spacing)
{
    if (spacing == mainAxisSpacing_)
        return;
    mainAxisSpacing_ = spacing;
    if (logic_)
        logic_->setSpacing(mainAxisSpacing_, crossAxisSpacing_);
    emit spacingChanged();
}

void SuperGridState::setCrossAxisSpacing(qreal spacing)
{
    if (spacing == crossAxisSpacing_)
        return;
    crossAxisSpacing_ = spacing;
    if (logic_)
        logic_->setSpacing(mainAxisSpacing_, crossAxisSpacing_);
    emit spacingChanged();
}

void SuperGridState::setMeasurer(const QJSValue& measurer)
{
    // The logic needs no notice: its measurer calls `measure`, which reads this field each time,
    // so a new function counts from the next measurement on.
    measurer_ = measurer;
    emit measurerChanged();
}

SuperGridLogic::Measure SuperGridState::measure() const
{
    SuperGridLogic::Measure m;
    if (!measurer_.isCallable())
        return m;
    QJSValue fn = measurer_;
    const QJSValue result = fn.call();
    const QJSValue sizes = result.property("sizes");
    const QJSValue offsets = result.property("offsets");
    // The count comes from `sizes` alone, and a missing list counts as 0. `offsets` must be at
    // least as long, since an entry it lacks would read as NaN coordinates.
    const int count = sizes.property("length").toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue size = sizes.property(static_cast<quint32>(i));
        const QJSValue offset = offsets.property(static_cast<quint32>(i));
        m.sizes.emplace_back(size.property("width").toNumber(), size.property("height").toNumber());
        m.offsets.emplace_back(offset.property("x").toNumber(), offset.property("y").toNumber());
    }
    m.gridSize = QSizeF(result.property("width").toNumber(), result.property("height").toNumber());
    m.gridOrigin = QPointF(result.property("originX").toNumber(), result.property("originY").toNumber());
    return m;
}

} // namespace quenzit
