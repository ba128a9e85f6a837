// Renders every scene of Gallery.qml, light and dark, at each width into
// <out>/<scene>[-dark]-<width>.png once its animations have settled.
//   quenzit_shots [--out DIR] [--widths 1280,400] [--scene NAME] [--shard K/N] [--check]
//                 [--text-scale 1.4] [--cut-texts]
// With --check it writes no pictures and exits with 1 when any scene logged a QML warning. With
// --text-scale every text is drawn at that scale (0.8 to 1.4, as the theme manager clamps it) and
// the pictures are named <scene>[-dark]-<width>-x<percent>.png. With --cut-texts it prints the
// texts each scene shows cut off (elided, clipped or drawn over each other).
#include "common/view/text_scale.h"
#include "cut_texts.h"
#include "gallery_account.h"
#include "gallery_override.h"
#include "gallery_settings.h"
#include "l10n/localization_startup.h"
#include "views/widgets/font_families.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {

QStringList g_warnings;

void collectMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray local = message.toLocal8Bit();
    std::fprintf(stderr, "%s\n", local.constData());
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    const bool fromQml = category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js"))
        || message.contains(QLatin1String(".qml:"))
        || (context.file && QByteArray(context.file).endsWith(".qml"));
    if (fromQml)
        g_warnings << message;
}

// Lets events, frames and animations run for `ms`.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool isSheetRoute(const QQuickItem* item)
{
    return item->property("sheetRoute").toBool();
}

// What lies open over the window: the shown popups on its layer (a screen's dialogs and sheets
// open there and outlive the page that opened them) and the sheets laid over its content.
QStringList openOverlays(QQuickWindow* window)
{
    QStringList open;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickPopupItem") || isSheetRoute(item)) {
            const QObject* named = item->inherits("QQuickPopupItem") ? item->parent() : item;
            QString name = named ? named->objectName() : QString();
            if (name.isEmpty())
                name = QString::fromLatin1(
                    named ? named->metaObject()->className() : item->metaObject()->className());
            open << name;
            return;
        }
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    return open;
}

// Closes at once what a scene left open over the window, so the next scene starts bare.
void closeOverlays(QQuickWindow* window)
{
    for (QObject* object : window->contentItem()->findChildren<QObject*>()) {
        if (object->inherits("QQuickPopup") && object->property("visible").toBool())
            object->deleteLater();
        else if (auto* item = qobject_cast<QQuickItem*>(object); item && isSheetRoute(item))
            item->deleteLater();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption outOption("out", "Folder of the PNG files.", "dir", "build/shots");
    const QCommandLineOption widthsOption("widths", "Window widths.", "list", "1280,400");
    const QCommandLineOption sceneOption("scene", "Render only this scene.", "name");
    const QCommandLineOption checkOption("check", "Write no pictures; fail on any QML warning.");
    const QCommandLineOption shardOption(
        "shard", "Render only every Nth scene, starting at the Kth (counted from 0).", "K/N");
    const QCommandLineOption scaleOption("text-scale", "Text scale of every scene.", "factor", "1");
    const QCommandLineOption cutOption("cut-texts", "Print the texts each scene shows cut off.");
    parser.addOptions(
        {outOption, widthsOption, sceneOption, checkOption, shardOption, scaleOption, cutOption});
    parser.process(app);
    bool scaleOk = false;
    const double textScale = parser.value(scaleOption).toDouble(&scaleOk);
    if (!scaleOk || quenzit::clampTextScale(textScale) != textScale) {
        std::fprintf(stderr, "--text-scale takes a factor from 0.8 to 1.4\n");
        return 2;
    }
    const QString scaleSuffix
        = parser.isSet(scaleOption) ? QStringLiteral("-x%1").arg(qRound(textScale * 100)) : QString();

    qInstallMessageHandler(collectMessages);
    quenzit::installFontFamilies();
    quenzit::loadStartupLocalization(QStringLiteral("en"));

    quenzit::GalleryAccount account;
    if (!account.start())
        std::fprintf(stderr, "the fake account service did not start; the account scenes stay empty\n");

    // The scenes' state outlives the engine: pages still reach their containers while it goes down.
    // The settings scenes bind to a container of default settings.
    quenzit::GallerySettingsState settingsState;
    quenzit::GalleryOverride override;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(QUENZIT_QML_IMPORT_DIR));
    engine.rootContext()->setContextProperty(QStringLiteral("GalleryAccount"), &account);
    engine.rootContext()->setContextProperty(QStringLiteral("GalleryState"), &settingsState);
    engine.rootContext()->setContextProperty(QStringLiteral("GallerySettings"), settingsState.registry());
    engine.rootContext()->setContextProperty(QStringLiteral("GalleryOverride"), &override);
    engine.load(QUrl::fromLocalFile(QStringLiteral(QUENZIT_GALLERY_DIR "/Gallery.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "the gallery did not load\n");
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    window->setProperty("textScale", textScale);

    const QDir out(parser.value(outOption));
    QDir().mkpath(out.absolutePath());
    QList<int> widths;
    for (const QString& width : parser.value(widthsOption).split(u',', Qt::SkipEmptyParts))
        widths << width.toInt();

    QStringList scenes = window->property("sceneNames").toStringList();
    if (parser.isSet(sceneOption))
        scenes = {parser.value(sceneOption)};
    if (parser.isSet(shardOption)) {
        // The smoke test runs the scenes in several shards side by side, each within its limit.
        const QStringList shard = parser.value(shardOption).split(u'/');
        bool shardOk = false;
        bool countOk = false;
        const int index = shard.value(0).toInt(&shardOk);
        const int count = shard.value(1).toInt(&countOk);
        if (shard.size() != 2 || !shardOk || !countOk || count < 1 || index < 0 || index >= count) {
            std::fprintf(stderr, "--shard takes K/N with 0 <= K < N\n");
            return 2;
        }
        QStringList mine;
        for (qsizetype i = index; i < scenes.size(); i += count)
            mine << scenes.at(i);
        scenes = mine;
    }

    const bool checkOnly = parser.isSet(checkOption);
    QStringList failed;
    int written = 0;
    for (const QString& scene : scenes) {
        for (const bool dark : {false, true}) {
            for (const int width : widths) {
                g_warnings.clear();
                // Every scene starts on a bare window: what the one before left open is closed,
                // and a scene that would start under a popup or sheet fails.
                QMetaObject::invokeMethod(
                    window, "showScene", Q_ARG(QVariant, QString()), Q_ARG(QVariant, dark));
                closeOverlays(window);
                window->resize(width, 800);
                settle(50);
                if (const QStringList open = openOverlays(window); !open.isEmpty())
                    failed << QStringLiteral("%1 at %2: starts with %3 open over it")
                                  .arg(scene)
                                  .arg(width)
                                  .arg(open.join(QStringLiteral(", ")));
                QMetaObject::invokeMethod(window, "showScene", Q_ARG(QVariant, scene), Q_ARG(QVariant, dark));
                // Long enough for every entrance (at most 400 ms) and a tooltip to open; a check
                // only needs the entrances run, a picture their last frame settled as well.
                settle(checkOnly ? 500 : 900);
                const QString name = QStringLiteral("%1%2-%3%4.png")
                                         .arg(scene, dark ? QStringLiteral("-dark") : QString())
                                         .arg(width)
                                         .arg(scaleSuffix);
                if (parser.isSet(cutOption)) {
                    for (const quenzit::driver::CutText& text : quenzit::driver::cutTexts(window))
                        std::printf("%s: %s \"%s\" %s at %d,%d %dx%d\n", qPrintable(name),
                            qPrintable(text.reason), qPrintable(text.text), qPrintable(text.other),
                            qRound(text.rect.x()), qRound(text.rect.y()), qRound(text.rect.width()),
                            qRound(text.rect.height()));
                }
                const QImage image = window->grabWindow();
                // A check looks for warnings and a rendered frame; encoding the picture would
                // take a tenth of its time.
                if (image.isNull() || (!checkOnly && !image.save(out.filePath(name)))) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(name));
                    failed << name;
                } else {
                    ++written;
                }
                if (!g_warnings.isEmpty())
                    failed << QStringLiteral("%1: %2").arg(name, g_warnings.join(QStringLiteral("; ")));
            }
        }
    }
    QMetaObject::invokeMethod(window, "showScene", Q_ARG(QVariant, QString()), Q_ARG(QVariant, false));
    if (checkOnly)
        std::fprintf(stdout, "%d shots checked\n", written);
    else
        std::fprintf(stdout, "%d shots in %s\n", written, qPrintable(out.absolutePath()));
    for (const QString& failure : failed)
        std::fprintf(stderr, "FAILED %s\n", qPrintable(failure));
    if (checkOnly && !failed.isEmpty())
        return 1;
    return written > 0 ? 0 : 1;
}
