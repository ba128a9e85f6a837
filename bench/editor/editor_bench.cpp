// The editor page on a generated profile: the time from opening a read-only page to its first
// frame with highlighted text (goal: within 1 s for 10,000 proxies, about 1.5 MB), and, in an
// editable copy, from a typed character to the frame that shows it (goal: 16 ms at the 99th
// percentile). A 50 KB profile runs beside it. Run under a real or virtual display.
#include "common/editor/fold_regions.h"
#include "goals.h"
#include "views/editor/code_highlighter.h"
#include "views/widgets/font_families.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The goals are set for the large profile; the small one runs beside it for scale.
constexpr int kGoalProxies = 10000;

// Each proxy is a list item with nested maps, so highlighting and folding meet several levels of
// indentation. Names, servers and ports follow the index: proxy 3 is "node 3" at s3.example.com,
// port 10003. At 10,000 proxies the last port is 19999, still a valid one.
QString generatedProfile(int proxies)
{
    QString text = QStringLiteral("mixed-port: 7890\nallow-lan: false\nmode: rule\nproxies:\n");
    for (int i = 0; i < proxies; ++i) {
        text += QStringLiteral(
            "- name: \"node %1\"\n  type: vmess\n  server: s%1.example.com\n  port: %2\n"
            "  uuid: b831381d-6324-4d53-ad4f-8cda48b30811\n  alterId: 0\n  cipher: auto\n"
            "  udp: true\n  ws-opts:\n    path: /ray\n    headers:\n      Host: cdn.example.com\n")
                    .arg(i)
                    .arg(10000 + i);
    }
    text += QStringLiteral("rules:\n  - MATCH,DIRECT\n");
    return text;
}

// Runs the event loop until the window has shown a new frame, at most `limitMs`.
bool waitForFrame(QQuickWindow& window, int limitMs = 5000)
{
    // The connection is made on entry, so a frame swapped earlier does not count. With the loop as
    // context object the lambda runs in this thread, even if the renderer emits the signal from
    // its own.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    // Both the timer and the swap end the loop; swapped tells them apart, staying false when the
    // time ran out.
    limit.start(limitMs);
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

// Members are destroyed in reverse order, so the page goes before the window whose content item is
// its visual parent. That parent does not own the item, hence the second pointer.
struct Page {
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    std::unique_ptr<QObject> page;
};

// If the component cannot be created, page stays null and callers must test it. If the object is
// no visual item, the window is never shown and a later wait for a frame runs into its limit. The
// engine needs its import path set beforehand.
Page openPage(QQmlEngine& engine, const QString& text, bool readOnly)
{
    Page opened;
    opened.window->resize(1280, 800);
    QQmlComponent component(&engine);
    component.setData(readOnly
            ? "import Quenzit\nEditorPage { languages: [\"yaml\"] }"
            : "import Quenzit\nEditorPage { languages: [\"yaml\"]; saveCallback: (c, t, x) => {} }",
        QUrl());
    // The text is passed as an initial property, so it is in place before the component completes
    // rather than arriving as a later change.
    opened.page.reset(component.createWithInitialProperties({{"content", text}, {"title", "bench"}}));
    auto* item = qobject_cast<QQuickItem*>(opened.page.get());
    if (!item)
        return opened;
    item->setParentItem(opened.window->contentItem());
    item->setSize(opened.window->size());
    // Shown last, so that the first frame already has the page in place at its full size.
    opened.window->show();
    return opened;
}

// Every iteration builds a new window and page on one shared engine. The time runs from before the
// component is compiled to the first swapped frame; the page is torn down at the end of the
// iteration, after its time was taken.
void BM_ReadOnlyFirstFrame(benchmark::State& state)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    const QString text = generatedProfile(static_cast<int>(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Page page = openPage(engine, text, true);
        if (!page.page || !waitForFrame(*page.window)) {
            state.SkipWithError("the page did not show");
            return;
        }
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        state.SetIterationTime(times.back());
    }
    state.counters["bytes"] = static_cast<double>(text.toUtf8().size());
    std::sort(times.begin(), times.end());
    // With the three iterations registered below, index 3 / 2 = 1 of the sorted times is the
    // median; seconds become milliseconds for the goal.
    if (state.range(0) == kGoalProxies && !times.empty())
        quenzit::bench::keepGoal(
            quenzit::bench::goalAtMost("first_frame_10000_proxies_ms", times[times.size() / 2] * 1000, 1000));
}

// One page serves all iterations, so opening it is not timed and the text grows by one character
// each time.
void BM_TypedCharacterFrame(benchmark::State& state)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    const QString text = generatedProfile(static_cast<int>(state.range(0)));
    Page page = openPage(engine, text, false);
    if (!page.page || !waitForFrame(*page.window)) {
        state.SkipWithError("the page did not show");
        return;
    }
    auto* editor = page.page->findChild<QQuickItem*>(QStringLiteral("codeEditor"));
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    // The window passes key events on to its item with active focus, so the editor must have it
    // before the first key is sent.
    editor->forceActiveFocus();
    // The first line takes 17 characters with its newline, so position 20 lies inside "allow-lan"
    // on the second line, near the top of the text.
    editor->setProperty("cursorPosition", 20);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(page.window.get(), &press);
        QCoreApplication::sendEvent(page.window.get(), &release);
        // The result is not checked: if no frame comes within a second, the iteration counts as
        // about 1,000 ms and raises the tail of the percentile.
        waitForFrame(*page.window, 1000);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        frames.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(frames.begin(), frames.end());
    // For 200 sorted samples the index is 200 * 99 / 100 = 198, the second longest, so a single
    // outlier does not decide the figure.
    if (!frames.empty())
        state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)] * 1000;
    if (state.range(0) == kGoalProxies && !frames.empty())
        quenzit::bench::keepGoal(quenzit::bench::goalAtMost(
            "typed_character_frame_p99_10000_proxies_ms", state.counters["p99_ms"], 16));
}

// The parts of the first frame on their own: highlighting the whole text, and finding its fold
// regions (which the page does shortly after the text shows).
void BM_HighlightWholeText(benchmark::State& state)
{
    const QString text = generatedProfile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new document and highlighter each time keep earlier results from being reused;
        // building the document is therefore part of the time. The highlighter is declared second
        // so that it is destroyed before the document it works on.
        QTextDocument document(text);
        quenzit::CodeHighlighter highlighter;
        highlighter.setLanguage(QStringLiteral("yaml"));
        highlighter.setDocument(&document);
        highlighter.rehighlight();
    }
}

void BM_FoldRegions(benchmark::State& state)
{
    const QString text = generatedProfile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quenzit::foldRegions(text, quenzit::Language::yaml));
}

} // namespace

BENCHMARK(BM_HighlightWholeText)->Arg(330)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FoldRegions)->Arg(330)->Arg(10000)->Unit(benchmark::kMillisecond);
// 330 proxies make about 70 KB; 10,000 about 2.3 MB.
BENCHMARK(BM_ReadOnlyFirstFrame)
    ->Arg(330)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Manual time makes the library report the values given to SetIterationTime. The count is fixed at
// 200 to give the 99th percentile enough samples.
BENCHMARK(BM_TypedCharacterFrame)
    ->Arg(330)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

int main(int argc, char** argv)
{
    // The application object must exist before any window or font is used, which is why the
    // program has its own main.
    QGuiApplication application(argc, argv);
    quenzit::installFontFamilies();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Goals are kept only by the runs with 10,000 proxies, so a filter that leaves those out
    // leaves their goals out here too.
    quenzit::bench::printKeptGoals();
    return 0;
}
