/*
 * Keeps a text, the records queried for it and an animated image preview in step. The constructor
 * and the debounced setText both end in realChange, which first asks for records and then restarts
 * the download. Both answers come back asynchronously and are checked on arrival: records against
 * a shared generation counter, files against the object's life and m_left. A file enters through
 * setValue, which starts the animation; its ticks emit previewChanged, and the factors are
 * computed from the animation's value whenever they are read.
 */
#include "core/override/icon_edit_state.h"

#include "common/text/text_utils.h"
#include "common/time/run_detached.h"
#include "common/view/curves.h"
#include "providers/database_lists.h"
#include "providers/icon_file_cache.h"

#include <QPointer>

#include <algorithm>

namespace quenzit {

namespace {

// The part of t that falls within [begin, end], as 0..1.
double iconPreviewInterval(double t, double begin, double end)
{
    // begin and end must differ, as their distance is the divisor. With t = 0.3, the interval 0 to
    // 0.6 gives 0.5, while 0.6 to 1 is clamped to 0.
    return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

// The arguments are taken by value because the coroutine can outlive the call that starts it;
// references could dangle after a suspension.
QCoro::Task<void> answerIconRecords(QPointer<IconEditState> self, IconEditState::RecordsQuery query,
    std::string text, std::shared_ptr<int> generation, int asked,
    std::function<void(std::vector<db::IconRecord>)> show)
{
    std::vector<db::IconRecord> answer;
    try {
        answer = co_await query(std::move(text));
    } catch (const std::exception&) {
        co_return; // a failed query leaves the list empty
    }
    // Dropped once the page is gone or a later text asked again.
    if (self && *generation == asked) {
        // show captures a bare pointer to the state, so it may run only behind the check of self.
        show(std::move(answer));
    }
}

} // namespace

IconPreviewFactors iconPreviewFactors(double t)
{
    const double layout = iconPreviewInterval(t, 0.0, 0.6);
    const double grow = iconPreviewInterval(t, 0.6, 1.0);
    const double back = transformCurve(TransitionCurve::easeOutBack, grow);
    return {transformCurve(TransitionCurve::easeInOut, layout), back, back};
}

IconPreviewBox iconPreviewBox(double bodyLargeHeight, const IconPreviewFactors& factors)
{
    const double side = bodyLargeHeight + 28;
    // For a height of 24 and a layout of 0.5, the side is 52, the width 26 and the gap 6.
    return {side, side * factors.layout, std::clamp(factors.opacity, 0.0, 1.0), 0.5 + 0.5 * factors.scale,
        12 * factors.layout};
}

IconPreviewAnimation::IconPreviewAnimation(
    TimerSource& timers, const Clock& clock, std::function<void()> changed)
    : m_timers(timers)
    , m_clock(clock)
    , m_changed(std::move(changed))
{ }

void IconPreviewAnimation::forward()
{
    start(1.0, {});
}

void IconPreviewAnimation::reverse(std::function<void()> done)
{
    start(0.0, std::move(done));
}

void IconPreviewAnimation::stop()
{
    m_timer.reset();
    m_done = {};
}

void IconPreviewAnimation::start(double target, std::function<void()> done)
{
    // A run in progress is abandoned here: its timer goes and its done callback is overwritten
    // without being called.
    m_timer.reset();
    m_from = m_value;
    m_target = target;
    m_done = std::move(done);
    // Comparing doubles exactly works because tick assigns the target itself at the end of a run.
    if (m_value == target) {
        if (auto finished = std::exchange(m_done, {})) {
            finished();
        }
        return;
    }
    m_startedAt = m_clock.monotonicNow();
    m_timer = m_timers.startPeriodic(kTick, [this] { tick(); });
}

void IconPreviewAnimation::tick()
{
    // The whole range takes the full duration; a part of it takes its share.
    const double total = std::abs(m_target - m_from) * static_cast<double>(kDuration.count());
    const auto elapsed
        = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.monotonicNow() - m_startedAt);
    // Going from 0.5 to 0 takes 300 ms in total, so after 150 ms part is 0.5 and the value 0.25.
    const double part = total <= 0 ? 1.0 : std::min(1.0, static_cast<double>(elapsed.count()) / total);
    m_value = m_from + (m_target - m_from) * part;
    if (part >= 1.0) {
        m_value = m_target;
        m_timer.reset();
    }
    if (m_changed) {
        m_changed();
    }
    // Tested again after m_changed, which may have started a new run; m_done then belongs to that
    // run and must wait for its end.
    if (!m_timer) {
        if (auto finished = std::exchange(m_done, {})) {
            finished();
        }
    }
}

IconEditState::IconEditState(const QString& start, Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_debouncer(m_services.timers)
    , m_animation(m_services.timers, m_services.clock, [this] { emit previewChanged(); })
    , m_text(start)
{
    realChange();
}

IconEditState::~IconEditState()
{
    leave();
}

QVariantList IconEditState::records() const
{
    QVariantList out;
    for (const db::IconRecord& record : m_records) {
        out.append(QVariantMap {{QStringLiteral("url"), QString::fromStdString(record.url)},
            {QStringLiteral("lastAccessed"), static_cast<double>(record.lastAccessed)}});
    }
    return out;
}

QUrl IconEditState::fileUrl() const
{
    return m_file.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_file);
}

bool IconEditState::svg() const
{
    return isSvg(m_text.toStdString());
}

void IconEditState::setText(const QString& text)
{
    if (m_left) {
        return;
    }
    if (text != m_text) {
        m_text = text;
        emit textChanged();
    }
    m_debouncer.call(
        "_IconEditDialogState_search", [this] { realChange(); }, kInputDelay);
}

void IconEditState::leave()
{
    if (m_left) {
        return;
    }
    m_left = true;
    // Makes the number held by an outstanding query stale, so its answer is dropped.
    ++*m_generation;
    m_debouncer.cancel("_IconEditDialogState_search");
    m_download.cancel();
    m_downloading = false;
    m_animation.stop();
}

void IconEditState::realChange()
{
    updateRecords();
    loadImage();
}

void IconEditState::updateRecords()
{
    m_records.clear();
    emit recordsChanged();
    if (!m_services.query) {
        return;
    }
    // If "a" was asked as 1 and "ab" as 2, the answer to 1 finds the counter at 2 and is ignored,
    // whichever arrives first.
    const int asked = ++*m_generation;
    runDetached(answerIconRecords(QPointer<IconEditState>(this), m_services.query, m_text.toStdString(),
        m_generation, asked, [this](std::vector<db::IconRecord> answer) {
            m_records = std::move(answer);
            emit recordsChanged();
        }));
}

void IconEditState::loadImage()
{
    // Cancelled before the preview is hidden, so that a file for the old text cannot bring it
    // back.
    m_download.cancel();
    m_downloading = false;
    setValue({});
    if (m_text.isEmpty() || !isUrl(m_text.toStdString()) || !m_services.cache) {
        return; // a text that is no address (Base64 data, say) gets no preview
    }
    m_downloading = true;
    QPointer<IconEditState> self(this);
    m_download = m_services.cache->getFileStreamV2(m_text).listen([self](const QString& file) {
        if (self && !self->m_left) {
            self->setValue(file);
        }
    });
}

void IconEditState::setValue(const QString& file)
{
    if (!file.isEmpty()) {
        // forward replaces the callback of a hide still running, which would otherwise clear this
        // new file. The signal is needed here because forward does not tick when the value is
        // already 1.
        m_file = file;
        emit previewChanged();
        m_animation.forward();
        return;
    }
    // The file stays set while the preview shrinks and is cleared only at 0, so there is still an
    // image to draw on the way.
    m_animation.reverse([this] {
        if (!m_file.isEmpty()) {
            m_file.clear();
            emit previewChanged();
        }
    });
}

} // namespace quenzit
