#pragma once

#include "common/time/clock.h"
#include "common/time/debouncer.h"
#include "database/icon_records_dao.h"
#include "state/stream.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzit {

class IconFileCache;

// ---- the preview's motion -------------------------------------------------------------------

// The three factors of the preview at animation progress t (0..1): the box opens over the first
// 60 % (ease in-out), then fades and grows over the rest (ease-out-back, which overshoots 1).
struct IconPreviewFactors {
    double layout = 0;
    double opacity = 0;
    double scale = 0;
};
IconPreviewFactors iconPreviewFactors(double t);

// The preview box laid out from the factors: a square of the body-large line height plus 28,
// as wide as that times `layout`, its opacity kept within 0..1, scaled from half size, followed by
// a gap of 12 times `layout`.
struct IconPreviewBox {
    double side = 0;
    double width = 0;
    double opacity = 0;
    double scale = 0;
    double gap = 0;
};
IconPreviewBox iconPreviewBox(double bodyLargeHeight, const IconPreviewFactors& factors);

// A 600 ms animation between 0 and 1 on the given timers, measured on the clock's monotonic time
// so that a late tick lands where the time says. Each tick calls `changed`.
class IconPreviewAnimation {
public:
    static constexpr std::chrono::milliseconds kDuration {600};
    static constexpr std::chrono::milliseconds kTick {16};

    IconPreviewAnimation(TimerSource& timers, const Clock& clock, std::function<void()> changed);

    double value() const { return m_value; }
    bool running() const { return m_timer != nullptr; }
    // Runs from the current value up to 1.
    void forward();
    // Runs from the current value down to 0, then calls `done` (also at once when already at 0).
    void reverse(std::function<void()> done);
    void stop();

private:
    void start(double target, std::function<void()> done);
    void tick();

    TimerSource& m_timers;
    const Clock& m_clock;
    std::function<void()> m_changed;
    double m_value = 0;
    double m_from = 0;
    double m_target = 0;
    Clock::MonotonicTime m_startedAt {};
    std::function<void()> m_done;
    std::unique_ptr<Timer> m_timer;
};

// ---- the page's state -----------------------------------------------------------------------

// The icon page's state: the text of the field, the icon records matching it and the preview of
// the image behind it. Typing is debounced (600 ms after the last change); then the records are
// emptied and asked again, and the running download is cancelled, the preview hidden and, for a
// URL, the image asked from the network-file cache. The first refresh runs at once.
// After `leave` (the page is gone) answers and files are dropped and nothing runs any more.
class IconEditState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // [{ url, lastAccessed }] newest first.
    Q_PROPERTY(QVariantList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY recordsChanged)
    // The local file shown as the preview (empty: none) and whether it is drawn as SVG.
    Q_PROPERTY(QString file READ file NOTIFY previewChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY previewChanged)
    Q_PROPERTY(bool svg READ svg NOTIFY textChanged)
    Q_PROPERTY(double layoutFactor READ layoutFactor NOTIFY previewChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY previewChanged)
    Q_PROPERTY(double scale READ scale NOTIFY previewChanged)

public:
    static constexpr std::chrono::milliseconds kInputDelay {600};

    using RecordsQuery = std::function<QCoro::Task<std::vector<db::IconRecord>>(std::string text)>;
    struct Services {
        RecordsQuery query;
        IconFileCache* cache = nullptr; // none: no preview
        TimerSource& timers;
        const Clock& clock;
    };

    IconEditState(const QString& start, Services services, QObject* parent = nullptr);
    ~IconEditState() override;

    QString text() const { return m_text; }
    const std::vector<db::IconRecord>& recordList() const { return m_records; }
    QVariantList records() const;
    int recordCount() const { return static_cast<int>(m_records.size()); }
    QString file() const { return m_file; }
    QUrl fileUrl() const;
    bool svg() const;
    IconPreviewFactors factors() const { return iconPreviewFactors(m_animation.value()); }
    double layoutFactor() const { return factors().layout; }
    double opacity() const { return factors().opacity; }
    double scale() const { return factors().scale; }
    bool downloading() const { return m_downloading; }

    // A change of the field's text.
    Q_INVOKABLE void setText(const QString& text);
    Q_INVOKABLE void leave();

    // Shows a file (forward) or hides the preview (backward, then cleared).
    void setValue(const QString& file);

signals:
    void textChanged();
    void recordsChanged();
    void previewChanged();

private:
    void realChange();
    void updateRecords();
    void loadImage();

    Services m_services;
    Debouncer m_debouncer;
    IconPreviewAnimation m_animation;
    QString m_text;
    std::vector<db::IconRecord> m_records;
    QString m_file;
    StreamSubscription m_download;
    bool m_downloading = false;
    bool m_left = false;
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

} // namespace quenzit
