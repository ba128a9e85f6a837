// The custom rules page of a profile with 30,000 rules, stored in one write, driven on a real
// renderer (single-threaded render loop):
//   - push: from making the page to the first frame that shows rows, over 30,000 rules and over
//     100 rules in the same run (target: at most 300 ms each);
//   - drop: one rule dragged from the top to the end; the UI thread's work from the drop to the
//     next frame (target: at most 16 ms, the median of five drops, the worst printed beside it):
//     the drop's call plus the frame from its update request to its drawing issued. The wall time to the swap
//     is printed beside it with an unchanged frame for scale: it adds the platform's idle wait before the
//     update request and the swap, where a software GL (xvfb) does the drawing and waits for its frame
//     interval;
//   - re-delivery: the stored list coming back after the move (30,000 rows) applied to the
//     page's model, as the longest single pass of the UI thread's event loop in which it lands
//     (target: at most 16 ms); it must arrive as a move or changed rows, never as a reset.
// Also printed: how many rows the list has made (bounded by the viewport, not by the rules).
// Run under an X server (./dev bench uses xvfb-run).
#include "common/time/await_blocking.h"
#include "core/override/container_handle.h"
#include "core/override/rule_list_model.h"
#include "database/database.h"
#include "database/profiles_dao.h"
#include "models/config/config.h"
#include "models/profile/profile.h"
#include "models/runtime/app_state.h"
#include "providers/database_lists.h"
#include "providers/profiles_holders.h"
#include "providers/rules_holders.h"
#include "providers/seeds.h"
#include "providers/state_services.h"
#include "views/widgets/font_families.h"

#include "goals.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace quenzit;

const char* const kOverwriteScene = R"(
import QtQuick
import QtQuick.Window
import Quenzit

Window {
    id: window
    width: 420
    height: 800
    visible: true
    color: Theme.surface
    property Item page: null
    Component {
        id: pageComponent
        CustomRulesPage { anchors.fill: parent }
    }
    function open(profileId) {
        if (page)
            page.destroy()
        page = pageComponent.createObject(window.contentItem, { containerHandle: BenchHandle, profileId: profileId })
    }
    function close() {
        if (page)
            page.destroy()
        page = null
    }
}
)";

class OverwriteBenchKernel : public KernelProviderSource {
public:
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override { co_return {}; }
    QCoro::Task<Json> getConfig(std::int64_t) override
    {
        co_return Json::parse(R"({"proxies": [{"name": "Tokyo 01", "type": "ss"}],
            "proxy-groups": [], "rules": [], "sub-rules": {"games": ["MATCH,DIRECT"]}})");
    }
};

std::vector<Rule> overwriteBenchRules(std::size_t count, std::int64_t firstId)
{
    std::vector<Rule> rules;
    rules.reserve(count);
    const char* const targets[] = {"DIRECT", "REJECT", "Tokyo 01", "Gone"};
    for (std::size_t i = 0; i < count; ++i) {
        Rule rule = Rule::parse("DOMAIN-SUFFIX,site" + std::to_string(i) + ".example," + targets[i % 4],
            firstId + static_cast<std::int64_t>(i));
        rules.push_back(std::move(rule));
    }
    return rules;
}

template <class F> bool overwriteSpin(F done, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct PushFigure {
    double ms = -1;
    int delegates = 0;
    // When the page's list first held rows: what of the push is waiting for the stored list.
    double rowsMs = -1;
    // When making the page returned: what of the push is the page's own set-up.
    double madeMs = -1;
    double longestPassMs = 0;
    int framesBefore = 0;
};

QQuickItem* overwriteList(QQuickWindow* window)
{
    auto* page = window->property("page").value<QQuickItem*>();
    return page ? page->property("list").value<QQuickItem*>() : nullptr;
}

int overwriteDelegates(QQuickItem* list)
{
    auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content)
        return 0;
    int made = 0;
    for (QQuickItem* child : content->childItems())
        made += child->objectName().startsWith(QStringLiteral("customRuleRow")) ? 1 : 0;
    return made;
}

// The watched query on its own, outside any page: from the watch to its first delivery.
double overwriteQueryFirstDelivery(db::Database& database, std::int64_t profileId)
{
    bool delivered = false;
    QElapsedTimer clock;
    clock.start();
    db::WatchSubscription watch = database.rulesDao().queryProfileCustomRules(profileId).watch(
        [&delivered](db::Outcome<std::vector<Rule>>) { delivered = true; });
    overwriteSpin([&delivered] { return delivered; });
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    watch.cancel();
    return delivered ? ms : -1;
}

// The phases of the first frame after a mark, in ms from the mark: the update request taken up
// (the platform waits a few idle milliseconds before it), the frame's drawing issued to the GL
// driver, and the swap (with a software GL, as under xvfb, the driver does the drawing there).
class OverwriteFrameWatch : public QObject {
public:
    struct Marks {
        double updateRequest = -1;
        double rendered = -1;
        double swapped = -1;
    };

    explicit OverwriteFrameWatch(QQuickWindow* window)
        : m_window(window)
    {
        window->installEventFilter(this);
        connect(
            window, &QQuickWindow::afterRendering, this, [this] { note(m_marks.rendered); },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::frameSwapped, this, [this] { note(m_marks.swapped); },
            Qt::DirectConnection);
    }
    ~OverwriteFrameWatch() override { m_window->removeEventFilter(this); }

    void start()
    {
        m_marks = {};
        m_clock.start();
    }
    double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }
    const Marks& marks() const { return m_marks; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest) {
            note(m_marks.updateRequest);
        }
        return false;
    }

private:
    void note(double& mark)
    {
        if (m_clock.isValid() && mark < 0 && m_marks.swapped < 0) {
            mark = now();
        }
    }

    QQuickWindow* m_window;
    QElapsedTimer m_clock;
    Marks m_marks;
};

PushFigure overwritePush(QQuickWindow* window, const QString& profileId)
{
    QMetaObject::invokeMethod(window, "close");
    overwriteSpin([] { return false; }, 200);
    bool shown = false;
    QElapsedTimer clock;
    const auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!shown && overwriteDelegates(overwriteList(window)) > 0)
            shown = true;
    });
    clock.start();
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, profileId));
    const double madeMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    double rowsMs = -1;
    auto* page = window->property("page").value<QQuickItem*>();
    auto* controller = page ? page->property("controller").value<QObject*>() : nullptr;
    window->update();
    // What keeps the rows from the screen: the longest single pass of the event loop before they
    // are listed, and the frames drawn before they are.
    double longestPassMs = 0;
    int framesBefore = 0;
    const auto counted = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (rowsMs < 0)
            ++framesBefore;
    });
    QElapsedTimer pass;
    while (!shown && clock.elapsed() < 20000) {
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (rowsMs < 0)
            longestPassMs = std::max(longestPassMs, static_cast<double>(pass.nsecsElapsed()) / 1e6);
        if (rowsMs < 0 && controller && controller->property("count").toInt() > 0)
            rowsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    QObject::disconnect(counted);
    PushFigure figure {shown ? static_cast<double>(clock.nsecsElapsed()) / 1e6 : -1,
        overwriteDelegates(overwriteList(window)), rowsMs, madeMs, longestPassMs, framesBefore};
    QObject::disconnect(swapped);
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    installFontFamilies();

    QTemporaryDir dir;
    db::Database database(
        db::Database::Options {[p = dir.filePath("database.sqlite").toStdString()] { return p; }, {}});
    OverwriteBenchKernel kernel;
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    for (Override& seed : buildConfigOverrides(Config {})) {
        seeds.push_back(std::move(seed));
    }
    seeds.push_back(databaseProvider.overrideWithValue(&database));
    auto container = std::make_unique<ProviderContainer>(std::move(seeds));
    container->notifier(stateServicesProvider)->update([&kernel](StateServices services) {
        services.kernel = &kernel;
        return services;
    });
    for (std::int64_t id : {1, 2}) {
        Profile profile
            = Profile::normal("Bench " + std::to_string(id), "https://sub.test/" + std::to_string(id));
        profile.id = id;
        profile.overwriteType = OverwriteType::custom;
        awaitBlocking(database.profilesDao().put(profile));
    }
    constexpr std::size_t kMany = 30000;
    awaitBlocking(database.setProfileCustomData(1, {}, overwriteBenchRules(kMany, 1000000)));
    awaitBlocking(database.setProfileCustomData(2, {}, overwriteBenchRules(100, 5000000)));
    ContainerHandle handle(*container);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    engine.rootContext()->setContextProperty(QStringLiteral("BenchHandle"), &handle);
    engine.loadData(kOverwriteScene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    overwriteSpin([window] { return window->isExposed(); }, 10000);

    const double queryFew = overwriteQueryFirstDelivery(database, 2);
    const double queryMany = overwriteQueryFirstDelivery(database, 1);
    const PushFigure cold = overwritePush(window, QStringLiteral("2"));
    const PushFigure few = overwritePush(window, QStringLiteral("2"));
    const PushFigure many = overwritePush(window, QStringLiteral("1"));

    // The drop: the first rule to the end of the list.
    QQuickItem* list = overwriteList(window);
    auto* page = window->property("page").value<QQuickItem*>();
    auto* controller = page ? page->property("controller").value<QObject*>() : nullptr;
    auto* model = controller ? qobject_cast<RuleListModel*>(controller->property("rules").value<QObject*>())
                             : nullptr;
    if (!list || !controller || !model || model->rowCount() != static_cast<int>(kMany)) {
        std::fprintf(stderr, "the page did not list the %zu rules\n", kMany);
        return 1;
    }
    bool reset = false;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { reset = true; });

    // For scale: frames with nothing changed, each from the update asked to its swap.
    OverwriteFrameWatch frames(window);
    std::vector<OverwriteFrameWatch::Marks> idle;
    for (int i = 0; i < 5; ++i) {
        frames.start();
        window->update();
        overwriteSpin([&] { return frames.marks().swapped >= 0; });
        idle.push_back(frames.marks());
    }
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.swapped < b.swapped; });
    const OverwriteFrameWatch::Marks idleFrame = idle[idle.size() / 2];

    // One drag move: the first rule dropped at the end, its frame, then the stored list coming
    // back. A single frame on a shared machine varies by a few milliseconds, so the drop is made
    // several times over and the median reported beside the worst.
    struct DropFigure {
        bool moved = false;
        bool redelivered = false;
        double movedMs = -1;
        double handledMs = -1;
        OverwriteFrameWatch::Marks marks;
        double workMs = -1;
        double redeliveryMs = -1;
        int rowsAfter = 0;
    };
    const auto dropOnce = [&] {
        DropFigure figure;
        const std::int64_t movedId = model->rules().front().id;
        const std::optional<std::string> movedKey = model->rules().front().order;
        const QMetaObject::Connection onMoved = QObject::connect(model, &QAbstractItemModel::rowsMoved, [&] {
            if (!figure.moved)
                figure.movedMs = frames.now();
            figure.moved = true;
        });
        const QMetaObject::Connection onChanged
            = QObject::connect(model, &QAbstractItemModel::dataChanged, [&] {
                  const Rule& last = model->rules().back();
                  if (last.id == movedId && last.order != movedKey)
                      figure.redelivered = true;
              });
        frames.start();
        QMetaObject::invokeMethod(controller, "move", Q_ARG(int, 0), Q_ARG(int, static_cast<int>(kMany)));
        figure.handledMs = frames.now();
        // Each pass of the event loop timed on its own from the drop on, through the drop's frame
        // and after it; the one in which the stored list lands counts (the drop's call when it
        // lands within it).
        if (figure.redelivered)
            figure.redeliveryMs = figure.handledMs;
        QElapsedTimer pass;
        const auto timedPass = [&] {
            const bool before = figure.redelivered;
            pass.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!before && figure.redelivered)
                figure.redeliveryMs = static_cast<double>(pass.nsecsElapsed()) / 1e6;
        };
        window->update();
        QElapsedTimer limit;
        limit.start();
        while (frames.marks().swapped < 0 && limit.elapsed() < 20000)
            timedPass();
        figure.marks = frames.marks();
        figure.rowsAfter = overwriteDelegates(list);
        // The UI thread's own work for the drop: the call, then the frame from its update request
        // to its drawing issued (the platform's idle wait before the request and the swap left out).
        figure.workMs = figure.handledMs + (figure.marks.rendered - figure.marks.updateRequest);

        limit.start();
        while (!figure.redelivered && limit.elapsed() < 20000)
            timedPass();
        QObject::disconnect(onMoved);
        QObject::disconnect(onChanged);
        return figure;
    };
    constexpr int kDrops = 5;
    std::vector<DropFigure> drops;
    for (int i = 0; i < kDrops; ++i)
        drops.push_back(dropOnce());
    const bool allMoved
        = std::all_of(drops.begin(), drops.end(), [](const DropFigure& d) { return d.moved; });
    const bool allRedelivered
        = std::all_of(drops.begin(), drops.end(), [](const DropFigure& d) { return d.redeliveryMs >= 0; });
    std::vector<DropFigure> byWork = drops;
    std::sort(byWork.begin(), byWork.end(), [](const auto& a, const auto& b) { return a.workMs < b.workMs; });
    const DropFigure& medianDrop = byWork[byWork.size() / 2];
    const double worstWorkMs = byWork.back().workMs;
    const double worstRedeliveryMs
        = std::max_element(drops.begin(), drops.end(), [](const auto& a, const auto& b) {
              return a.redeliveryMs < b.redeliveryMs;
          })->redeliveryMs;

    // One copy of the whole list on the UI thread, for scale: what a change that copies costs (taken after
    // the drop; it lands in fresh memory, as a copy at the drop would).
    double copyMs = -1;
    {
        QElapsedTimer copying;
        copying.start();
        const std::vector<Rule> copy = model->rules();
        copyMs = static_cast<double>(copying.nsecsElapsed()) / 1e6;
    }

    std::printf("%-34s %10s %10s\n", "measure", "ms", "rows made");
    std::printf("%-34s %10.2f %10d\n", "first push of the run, 100 rules", cold.ms, cold.delegates);
    std::printf("%-34s %10.2f\n", "  longest pass before rows", cold.longestPassMs);
    std::printf("%-34s %10d\n", "  frames before rows", cold.framesBefore);
    std::printf("%-34s %10.2f %10d\n", "push, 100 rules", few.ms, few.delegates);
    std::printf("%-34s %10.2f %10d\n", "push, 30,000 rules", many.ms, many.delegates);
    std::printf("%-34s %10.2f\n", "  page made, 100 rules", few.madeMs);
    std::printf("%-34s %10.2f\n", "  page made, 30,000 rules", many.madeMs);
    std::printf("%-34s %10.2f\n", "  rows listed, 100 rules", few.rowsMs);
    std::printf("%-34s %10.2f\n", "  rows listed, 30,000 rules", many.rowsMs);
    std::printf("%-34s %10.2f\n", "  longest pass before rows, 100", few.longestPassMs);
    std::printf("%-34s %10.2f\n", "  longest pass before rows, 30,000", many.longestPassMs);
    std::printf("%-34s %10.2f\n", "  query alone, 100 rules", queryFew);
    std::printf("%-34s %10.2f\n", "  query alone, 30,000 rules", queryMany);
    std::printf("%-34s %10.2f\n", "  one copy of 30,000 rules", copyMs);
    std::printf("median of %d drops:\n", kDrops);
    std::printf("%-34s %10.2f\n", "drop to next frame (wall, swap)", medianDrop.marks.swapped);
    std::printf("%-34s %10.2f\n", "  drop to the model's move", medianDrop.movedMs);
    std::printf("%-34s %10.2f\n", "  drop handled (the call returned)", medianDrop.handledMs);
    std::printf("%-34s %10.2f\n", "  update request taken up", medianDrop.marks.updateRequest);
    std::printf("%-34s %10.2f\n", "  frame's drawing issued", medianDrop.marks.rendered);
    std::printf(
        "%-34s %10.2f %10d\n", "  drop's own work (call + frame)", medianDrop.workMs, medianDrop.rowsAfter);
    std::printf("%-34s %10.2f\n", "  the worst drop's own work", worstWorkMs);
    std::printf("%-34s %10.2f\n", "idle frame, update to swap", idleFrame.swapped);
    std::printf("%-34s %10.2f\n", "  update request taken up", idleFrame.updateRequest);
    std::printf("%-34s %10.2f\n", "  frame's drawing issued", idleFrame.rendered);
    std::printf(
        "%-34s %10.2f\n", "re-delivery of 30,000 rows, worst", allRedelivered ? worstRedeliveryMs : -1);
    std::printf("re-delivery as a move, not a reset: %s\n", allMoved && !reset ? "yes" : "no");
    bench::Goal pushFew = bench::goalAtMost("push_100_rules_ms", few.ms, 300);
    pushFew.measured = few.ms >= 0;
    bench::Goal push = bench::goalAtMost("push_30000_rules_ms", many.ms, 300);
    push.measured = many.ms >= 0;
    bench::Goal drop = bench::goalAtMost("drop_work_median_ms", medianDrop.workMs, 16);
    drop.measured = allMoved;
    bench::Goal redelivery = bench::goalAtMost("redelivery_30000_rows_worst_pass_ms", worstRedeliveryMs, 16);
    redelivery.measured = allRedelivered;
    bench::printGoal(pushFew);
    bench::printGoal(push);
    bench::printGoal(drop);
    bench::printGoal(redelivery);
    bench::Goal moved = bench::goalExactly("redelivery_model_resets_count", reset ? 1 : 0, 0);
    moved.measured = allMoved;
    bench::printGoal(moved);
    QMetaObject::invokeMethod(window, "close");
    return 0;
}
