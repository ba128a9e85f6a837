// A list of 10,000 rows scrolled end to end at a steady speed on the single-threaded render loop.
// Each frame's work is measured from the animation tick to the buffer swap (not the interval
// paced by the display) and its p50, p95 and p99 printed: plain text rows as the baseline, then
// ListItem rows of mixed forms with icons and subtitles. Target: p99 at most 16 ms.
// Run under an X server (./dev bench uses xvfb-run).
#include "views/widgets/font_families.h"

#include "goals.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Loads a QML window holding a long ListView, drives its contentY from C++ and turns the time of
// each frame into percentiles. The C++ side reaches the scene through two root properties: `list`,
// the view to move, and `rich`, which switches the row component. In rich rows, row % 4 picks the
// form: row 5 gets the switch, row 6 the input, row 7 the chevron and row 8 none of them. scroll()
// runs once for each kind of row and pumps the events itself, so there is no exec() call.
const char* const kScene = R"(
import QtQuick
import QtQuick.Window
import Quenzit

Window {
    width: 420
    height: 800
    visible: true
    color: Theme.surface
    property alias list: list
    property bool rich: false
    ListView {
        id: list
        anchors.fill: parent
        model: 10000
        reuseItems: true
        delegate: Loader {
            required property int index
            width: ListView.view.width
            sourceComponent: rich ? richRow : plainRow
            property int row: index
        }
        Component {
            id: plainRow
            Text { height: 56; text: "Row " + parent.row; font: Theme.bodyLarge; verticalAlignment: Text.AlignVCenter }
        }
        Component {
            id: richRow
            ListItem {
                readonly property int form: parent.row % 4
                title: "Row " + parent.row
                subtitle: "Subtitle of row " + parent.row
                leading: Component { CommonIcon { name: "settings" } }
                delegate: form === 1 ? switchDelegate : form === 2 ? inputDelegate : null
                trailing: form === 3 ? chevron : null
            }
        }
        Component { id: chevron; CommonIcon { name: "chevron_right" } }
        SwitchRowDelegate { id: switchDelegate; value: true }
        InputRowDelegate { id: inputDelegate; title: "Value"; value: "1" }
    }
}
)";

// Times are in milliseconds. With no frames the percentiles are also 0, so `frames` is what tells
// an empty run from a fast one.
struct Figures {
    double p50 = 0, p95 = 0, p99 = 0;
    std::size_t frames = 0;
};

// Takes the values by copy because it sorts them. The rank is rounded down with no interpolation:
// 200 values at share 0.99 give 197.01, so index 197. The share must lie between 0 and 1.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

Figures scroll(QQuickWindow* window, bool rich)
{
    window->setProperty("rich", rich);
    auto* list = window->property("list").value<QQuickItem*>();
    // The previous run leaves the list at its end; without this reset the next one would stop
    // almost at once.
    list->setProperty("contentY", 0);
    QElapsedTimer work;
    std::vector<double> frames;
    bool measuring = false;
    // A steady 96 px (under two rows) per frame, whatever the frame took.
    const auto ticked = QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        // Started before the list moves, so the work the move causes is part of the frame's time.
        work.start();
        measuring = true;
        const double y = list->property("contentY").toDouble();
        list->setProperty("contentY", y + 96);
        // Asks for the next frame from within this one, which keeps the scroll going until the
        // handlers are disconnected.
        window->update();
    });
    const auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        // A swap with no tick before it is not counted, and clearing the flag allows one sample
        // per tick.
        if (measuring)
            frames.push_back(static_cast<double>(work.nsecsElapsed()) / 1e6);
        measuring = false;
    });
    QElapsedTimer total;
    total.start();
    window->update();
    // Plain rows make 560,000 px of content in an 800 px window, so about 5,825 steps reach the
    // end. The ten-minute limit ends the loop if frames stop coming.
    while (!list->property("atYEnd").toBool() && total.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Both handlers capture this function's locals by reference, so they must be gone before it
    // returns, as the window lives on.
    QObject::disconnect(ticked);
    QObject::disconnect(swapped);
    return {percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 0.99), frames.size()};
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before Qt Quick creates its render loop. The basic loop renders on the GUI
    // thread, so the two handlers share their data without locks.
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    quenzit::installFontFamilies();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    engine.loadData(kScene);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QElapsedTimer ready;
    ready.start();
    // An unexposed window does not render, so scrolling waits for exposure, but for ten seconds at
    // most.
    while (!window->isExposed() && ready.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    const Figures plain = scroll(window, false);
    const Figures rows = scroll(window, true);
    std::printf("%-10s %8s %8s %8s %8s\n", "rows", "frames", "p50 ms", "p95 ms", "p99 ms");
    std::printf("%-10s %8zu %8.2f %8.2f %8.2f\n", "plain", plain.frames, plain.p50, plain.p95, plain.p99);
    std::printf("%-10s %8zu %8.2f %8.2f %8.2f\n", "ListItem", rows.frames, rows.p50, rows.p95, rows.p99);
    quenzit::bench::Goal goal = quenzit::bench::goalAtMost("list_item_rows_frame_work_p99_ms", rows.p99, 16);
    // With no frames p99 would be 0 and appear to meet the limit of 16, so the goal is marked as
    // not measured.
    goal.measured = rows.frames > 0;
    quenzit::bench::printGoal(goal);
    return 0;
}
