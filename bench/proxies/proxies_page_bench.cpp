// The proxies page over a generated profile of 10,000 proxies, on a real renderer (the
// single-threaded render loop, under an X server: ./dev bench uses xvfb-run):
//   - the stand-in kernel loads the profile and the app's controller reads its groups (the
//     10,000-member "Proxy" group among them) before anything is timed;
//   - push: from pushing the page to the first frame that shows proxy cards, in the tab style and
//     in the list style (target: at most 300 ms each);
//   - scroll: the 10,000-member group scrolled at a steady speed for 10 s in each style; the GUI
//     and render work of each frame (frame_work.h: the GUI thread's CPU time per frame, without
//     the frame's end, where software OpenGL rasterises and presents) must keep its 99th
//     percentile at or below 16 ms. The intervals between swaps, the work's wall time and the
//     frame's end are reported beside it.
// The page's scope is handed the groups as its own state container (the app library keeps its
// own copy of the core; the bench cannot reach the app's container).
#include "frame_work.h"
#include "goals.h"
#include "page_bench.h"

#include "models/kernel/group.h"
#include "providers/proxy_state_holders.h"
#include "views/widgets/font_families.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>

#include <cstdio>

namespace {

using namespace quenzit;
using namespace quenzit::bench;

constexpr int kProxiesPageCount = 10000;
constexpr int kProxiesPageWidth = 1280;
constexpr int kProxiesPageHeight = 800;

const char* const kProxiesPageScene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quenzit

Window {
    id: window
    width: 1280
    height: 800
    visible: true
    color: Theme.surface
    property ProxiesScope scope: null
    readonly property Item page: navigator.depth > 1 ? navigator.currentItem : null
    BaseNavigator {
        id: navigator
        anchors.fill: parent
        initialItem: Item {}
    }
    Component { id: scopeComponent; ProxiesScope {} }
    Component { id: pageComponent; ProxiesPage {} }
    function makeScope() {
        if (scope)
            scope.destroy()
        scope = scopeComponent.createObject(window)
        return scope
    }
    function open() { navigator.pushPage(pageComponent, { scope: window.scope }) }
    function close() { navigator.pop(null, StackView.Immediate) }
}
)";

// The profile the stand-in kernel loads: the proxies, a select and a url-test group holding all of
// them, a small group and the final one.
QByteArray proxiesPageProfile()
{
    QByteArray text = "mode: rule\nproxies:\n";
    const char* types[] = {"ss", "vmess", "trojan"};
    for (int i = 1; i <= kProxiesPageCount; ++i)
        text += "  - {name: \"Node " + QByteArray::number(i) + " | relay\", type: " + types[i % 3]
            + ", server: 192.0.2.1, port: " + QByteArray::number(10000 + i) + "}\n";
    text += "proxy-groups:\n";
    QByteArray members;
    for (int i = 1; i <= kProxiesPageCount; ++i)
        members += "      - \"Node " + QByteArray::number(i) + " | relay\"\n";
    text += "  - name: Proxy\n    type: select\n    proxies:\n" + members;
    text += "  - name: Auto\n    type: url-test\n    url: https://bench.test/204\n    proxies:\n" + members;
    text += "  - name: Streaming\n    type: select\n    proxies:\n";
    for (int i = 1; i <= 40; ++i)
        text += "      - \"Node " + QByteArray::number(i * 7) + " | relay\"\n";
    text += "  - name: Final\n    type: select\n    proxies: [Proxy, Auto, DIRECT]\n";
    text += "rules:\n  - MATCH,Final\n";
    return text;
}

std::vector<Group> readProxiesPageGroups(StandInChannel& channel)
{
    channel.startOn(proxiesPageProfile());
    return channel.await(
        channel.controller->getProxiesGroups(ProxiesSortType::none, {}, {}, "https://bench.test/204"));
}

QVariantMap proxiesPagePreview(const std::vector<Group>& groups, const char* style)
{
    Json described = Json::object();
    described["groups"] = Json::array();
    for (const Group& group : groups)
        described["groups"].push_back(toJson(group));
    described["profile"] = Json {{"currentGroupName", "Proxy"},
        {"selectedMap", {{"Proxy", "Node 1 | relay"}}}, {"unfoldSet", Json::array({"Proxy"})}};
    described["style"] = Json {{"type", style}};
    // The columns the app gives the page's width in the standard layout.
    described["columns"] = proxiesColumnsFor(kProxiesPageWidth - 32, ProxiesLayout::standard);
    described["mobile"] = false;
    return QJsonDocument::fromJson(QByteArray::fromStdString(described.dump())).toVariant().toMap();
}

// Proxy cards in the item's tree that are visible.
int proxiesPageCards(QQuickItem* item)
{
    if (!item || !item->isVisible())
        return 0;
    int cards = item->objectName() == QLatin1String("proxyCard") ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        cards += proxiesPageCards(child);
    return cards;
}

QQuickItem* proxiesPageItem(QQuickWindow* window)
{
    return window->property("page").value<QQuickItem*>();
}

struct ProxiesPushFigure {
    double ms = -1;
    int cards = 0;
};

ProxiesPushFigure proxiesPagePush(QQuickWindow* window)
{
    bool shown = false;
    int cards = 0;
    QElapsedTimer clock;
    const auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!shown && (cards = proxiesPageCards(proxiesPageItem(window))) > 0)
            shown = true;
    });
    clock.start();
    QMetaObject::invokeMethod(window, "open");
    window->update();
    double ms = -1;
    pageSpin([&] {
        if (shown && ms < 0)
            ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        return shown;
    });
    QObject::disconnect(swapped);
    return {ms, cards};
}

// The flickable showing the 10,000-member group in the style.
QQuickItem* proxiesPageScroller(QQuickWindow* window, bool tabStyle)
{
    QQuickItem* page = proxiesPageItem(window);
    auto* content = page ? page->property("content").value<QQuickItem*>() : nullptr;
    if (!content)
        return nullptr;
    if (!tabStyle)
        return content->property("flick").value<QQuickItem*>();
    auto* view = content->property("currentGroupView").value<QQuickItem*>();
    return view ? view->property("grid").value<QQuickItem*>() : nullptr;
}

struct ProxiesScrollFigure {
    // 50th and 99th percentiles, ms.
    double cpu50 = -1, cpu99 = -1, wall50 = -1, wall99 = -1, interval50 = -1, interval99 = -1;
    double present50 = -1, worstCpu = -1;
    std::size_t frames = 0;
};

ProxiesScrollFigure proxiesPageScroll(QQuickWindow* window, QQuickItem* scroller)
{
    if (!scroller)
        return {};
    // Down at a steady 40 px a frame (under half a card row), turning at either end.
    double step = 40;
    FrameWorkMeter meter(window);
    meter.onTick = [&] {
        const double y = scroller->property("contentY").toDouble();
        const double top
            = scroller->property("originY").toDouble() - scroller->property("topMargin").toDouble();
        const double bottom = top + scroller->property("contentHeight").toDouble()
            + scroller->property("topMargin").toDouble() + scroller->property("bottomMargin").toDouble()
            - scroller->height();
        double next = y + step;
        if (next > bottom || next < top) {
            step = -step;
            next = y + step;
        }
        scroller->setProperty("contentY", next);
        window->update();
    };
    window->update();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    meter.onTick = {};
    ProxiesScrollFigure figure;
    figure.cpu50 = pagePercentile(meter.cpus, 0.5);
    figure.cpu99 = pagePercentile(meter.cpus, 0.99);
    figure.worstCpu = meter.cpus.empty() ? -1 : *std::max_element(meter.cpus.begin(), meter.cpus.end());
    figure.wall50 = pagePercentile(meter.walls, 0.5);
    figure.wall99 = pagePercentile(meter.walls, 0.99);
    figure.interval50 = pagePercentile(meter.intervals, 0.5);
    figure.interval99 = pagePercentile(meter.intervals, 0.99);
    figure.present50 = pagePercentile(meter.presents, 0.5);
    figure.frames = meter.cpus.size();
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    installFontFamilies();

    StandInChannel channel(QUENZIT_BENCH_BRIDGE_PATH, QUENZIT_BENCH_KERNEL_PATH, Json::object());
    const std::vector<Group> groups = readProxiesPageGroups(channel);
    const auto biggest = std::find_if(
        groups.begin(), groups.end(), [](const Group& group) { return group.name == "Proxy"; });
    if (biggest == groups.end() || biggest->all.size() != std::size_t(kProxiesPageCount)) {
        std::fprintf(stderr, "the kernel did not report the %d-member group:", kProxiesPageCount);
        for (const Group& group : groups)
            std::fprintf(stderr, " %s (%zu)", group.name.c_str(), group.all.size());
        std::fprintf(stderr, "\n");
        return 1;
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    engine.loadData(kProxiesPageScene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    window->resize(kProxiesPageWidth, kProxiesPageHeight);
    pageSpin([window] { return window->isExposed(); }, 10000);

    // Per frame, ms at the 50th/99th percentile: cpu (the work), wall (the work's wall time),
    // interval (swap to swap), and the frame's end at the median.
    std::printf("%-5s %8s %6s %7s %12s %12s %12s %8s %8s\n", "style", "push ms", "cards", "frames",
        "cpu p50/p99", "wall p50/p99", "intvl p50/99", "present", "cpu max");
    std::vector<Goal> goals;
    for (const char* style : {"tab", "list"}) {
        const bool tabStyle = std::string(style) == "tab";
        QVariant made;
        QMetaObject::invokeMethod(window, "makeScope", Q_RETURN_ARG(QVariant, made));
        auto* scope = window->property("scope").value<QObject*>();
        if (!scope)
            return 1;
        scope->setProperty("preview", proxiesPagePreview(groups, style));
        pageSpin([] { return false; }, 300);

        const ProxiesPushFigure push = proxiesPagePush(window);
        // Settle: the rest of the push transition and the first rows built.
        pageSpin([] { return false; }, 800);
        const ProxiesScrollFigure scroll = proxiesPageScroll(window, proxiesPageScroller(window, tabStyle));
        std::printf("%-5s %8.1f %6d %7zu %5.1f/%6.1f %5.1f/%6.1f %5.1f/%6.1f %8.1f %8.1f\n", style, push.ms,
            push.cards, scroll.frames, scroll.cpu50, scroll.cpu99, scroll.wall50, scroll.wall99,
            scroll.interval50, scroll.interval99, scroll.present50, scroll.worstCpu);
        Goal pushGoal = goalAtMost(std::string("push_") + style + "_style_ms", push.ms, 300);
        pushGoal.measured = push.ms >= 0;
        Goal scrollGoal
            = goalAtMost(std::string("scroll_") + style + "_style_frame_work_p99_ms", scroll.cpu99, 16);
        scrollGoal.measured = scroll.frames > 0;
        goals.push_back(pushGoal);
        goals.push_back(scrollGoal);
        QMetaObject::invokeMethod(window, "close");
        pageSpin([] { return false; }, 300);
    }
    for (const Goal& goal : goals)
        printGoal(goal);
    return 0;
}
