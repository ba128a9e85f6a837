#include "screen_driver.h"

#include "cut_texts.h"
#include "press_rule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>

QT_BEGIN_NAMESPACE
// Qt's entry for a key event from the window system, the one its own test library presses keys
// with: the shortcut map takes the key first (a dialog's Escape, a popup's), and only a key no
// shortcut took goes on to the item holding the focus.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
    Qt::KeyboardModifiers modifiers, const QString& text = QString(), bool autorep = false, ushort count = 1);
QT_END_NAMESPACE

namespace quenzit::driver {

namespace {

// The monotonic time stamp every synthesised event carries, so no two presses read as a
// double click.
ulong driverEventStamp()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Apart by more than any double-click interval.
    static ulong offset = 0;
    offset += 1000;
    return ulong(clock.elapsed()) + offset;
}

QQuickWindow* driverMainWindow()
{
    QQuickWindow* fallback = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible())
            continue;
        if (quick->objectName() == QLatin1String("mainWindow"))
            return quick;
        if (!fallback)
            fallback = quick;
    }
    return fallback;
}

bool driverMatches(const QQuickItem* item, const QJsonObject& where)
{
    for (auto it = where.begin(); it != where.end(); ++it) {
        const QVariant value = item->property(it.key().toUtf8().constData());
        if (!value.isValid() || value.toString() != it.value().toVariant().toString())
            return false;
    }
    return true;
}

// Where on an item a user presses it, as fractions of its width and height: its centre unless a
// command names another point ("at": [x, y]), as for a text item far wider than its view.
QPointF driverAt(const QJsonObject& command)
{
    const QJsonArray at = command.value(QStringLiteral("at")).toArray();
    if (at.size() != 2)
        return {0.5, 0.5};
    return {std::clamp(at.at(0).toDouble(0.5), 0.0, 1.0), std::clamp(at.at(1).toDouble(0.5), 0.0, 1.0)};
}

QPointF driverPoint(const QQuickItem* item, const QPointF& at)
{
    return item->mapToScene(QPointF(item->width() * at.x(), item->height() * at.y()));
}

// Every item named `name` that a user could see and press, while no open container moves: shown,
// outside a moving navigator, not transparent, of some size, with its centre inside the window and
// inside every clipping ancestor. In the order of the item tree.
QList<QQuickItem*> driverShownItems(
    QQuickWindow* window, const QString& name, const QJsonObject& where, const QPointF& at = {0.5, 0.5})
{
    QList<QQuickItem*> found;
    if (openContainerMotionUnder(window->contentItem()))
        return found;
    const QRectF windowRect(0, 0, window->width(), window->height());
    std::function<void(QQuickItem*, QRectF, qreal)> walk = [&](QQuickItem* item, QRectF clip, qreal opacity) {
        // A navigator in the middle of a transition takes no input: nothing in it counts as shown.
        if (!seenThrough(item, opacity))
            return;
        const QRectF sceneRect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->objectName() == name && item->width() > 0 && item->height() > 0
            && clip.contains(driverPoint(item, at)) && driverMatches(item, where))
            found << item;
        if (item->clip())
            clip = clip.intersected(sceneRect);
        for (QQuickItem* child : item->childItems())
            walk(child, clip, opacity);
    };
    walk(window->contentItem(), windowRect, 1.0);
    return found;
}

// The first item named `name` that is shown but perhaps scrolled out of sight: visible, of some
// size and not transparent, wherever it lies.
QQuickItem* driverAnyItem(QQuickWindow* window, const QString& name, const QJsonObject& where)
{
    std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* item) -> QQuickItem* {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return nullptr;
        if (item->objectName() == name && item->width() > 0 && item->height() > 0
            && driverMatches(item, where))
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = walk(child))
                return found;
        }
        return nullptr;
    };
    return walk(window->contentItem());
}

// Scrolls every flickable holding `item` so that it comes into view, as a user's wheel would:
// the least movement that shows it whole (its top when it is taller than the view).
void driverScrollIntoView(QQuickItem* item)
{
    for (QQuickItem* flickable = item->parentItem(); flickable; flickable = flickable->parentItem()) {
        if (!flickable->inherits("QQuickFlickable"))
            continue;
        const auto* content = flickable->property("contentItem").value<QQuickItem*>();
        if (!content)
            continue;
        const QRectF rect = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const struct {
            const char* position;
            const char* origin;
            const char* extent;
            qreal start;
            qreal length;
            qreal view;
        } axes[] = {{"contentY", "originY", "contentHeight", rect.y(), rect.height(), flickable->height()},
            {"contentX", "originX", "contentWidth", rect.x(), rect.width(), flickable->width()}};
        for (const auto& axis : axes) {
            const qreal position = flickable->property(axis.position).toReal();
            qreal next = position;
            if (axis.start < position || axis.length > axis.view)
                next = axis.start;
            else if (axis.start + axis.length > position + axis.view)
                next = axis.start + axis.length - axis.view;
            const qreal origin = flickable->property(axis.origin).toReal();
            const qreal end
                = origin + std::max<qreal>(0, flickable->property(axis.extent).toReal() - axis.view);
            next = std::clamp(next, origin, end);
            if (next != position)
                flickable->setProperty(axis.position, next);
        }
    }
}

// The item drawn topmost at a point of the window, as a user sees it there: among the children
// of each item the last in paint order (z, then their order) that is shown at the point, inside
// every clipping parent; an item counts only where it draws something of its own.
QQuickItem* driverTopmostAt(QQuickItem* item, const QPointF& scene, qreal opacity)
{
    if (!item->isVisible())
        return nullptr;
    opacity *= item->opacity();
    if (opacity <= 0.01)
        return nullptr;
    const QPointF local = item->mapFromScene(scene);
    const bool inside = QRectF(0, 0, item->width(), item->height()).contains(local);
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(
        children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (QQuickItem* found = driverTopmostAt(*child, scene, opacity))
            return found;
    }
    return inside && item->flags().testFlag(QQuickItem::ItemHasContents) ? item : nullptr;
}

QJsonValue driverValue(const QVariant& value)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isNull() && value.isValid() && !value.isNull())
        return value.toString();
    return json;
}

void driverSend(QQuickWindow* window, QEvent& event)
{
    QCoreApplication::sendEvent(window, &event);
}

void driverClick(QQuickWindow* window, QQuickItem* item, const QPointF& at)
{
    const QPointF scene = driverPoint(item, at);
    const QPointF global = window->mapToGlobal(scene);
    QMouseEvent move(QEvent::MouseMove, scene, scene, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    move.setTimestamp(driverEventStamp());
    driverSend(window, move);
    QMouseEvent press(
        QEvent::MouseButtonPress, scene, scene, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(driverEventStamp());
    driverSend(window, press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, scene, scene, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(driverEventStamp());
    driverSend(window, release);
}

// The pointer moved onto the item, no button held: what shows its hover look and tooltip.
void driverHover(QQuickWindow* window, QQuickItem* item, const QPointF& at)
{
    const QPointF scene = driverPoint(item, at);
    QMouseEvent move(QEvent::MouseMove, scene, scene, window->mapToGlobal(scene), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    move.setTimestamp(driverEventStamp());
    driverSend(window, move);
}

// A key pressed and released the way the window system hands one over. The modifiers it is
// pressed with go down first and come up last, each a key of its own, as on a keyboard.
void driverKey(
    QQuickWindow* window, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    static const struct {
        Qt::KeyboardModifier modifier;
        int key;
    } held[] = {{Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt}};
    const QPointer<QQuickWindow> alive(window);
    Qt::KeyboardModifiers down;
    for (const auto& modifier : held) {
        if (!(modifiers & modifier.modifier) || !alive)
            continue;
        qt_handleKeyEvent(window, QEvent::KeyPress, modifier.key, down);
        down |= modifier.modifier;
    }
    if (alive)
        qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    if (alive)
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text);
    for (auto modifier = std::rbegin(held); modifier != std::rend(held); ++modifier) {
        if (!(down & modifier->modifier) || !alive)
            continue;
        qt_handleKeyEvent(window, QEvent::KeyRelease, modifier->key, down);
        down &= ~modifier->modifier;
    }
}

int driverKeyCode(const QString& name)
{
    static const QHash<QString, int> keys {{QStringLiteral("Return"), Qt::Key_Return},
        {QStringLiteral("Enter"), Qt::Key_Enter}, {QStringLiteral("Escape"), Qt::Key_Escape},
        {QStringLiteral("Tab"), Qt::Key_Tab}, {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Left"), Qt::Key_Left}, {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Back"), Qt::Key_Back}};
    return keys.value(name, 0);
}

// "alt", "ctrl", "shift", joined by "+".
Qt::KeyboardModifiers driverModifiers(const QString& names)
{
    Qt::KeyboardModifiers modifiers;
    for (const QString& name : names.split(u'+', Qt::SkipEmptyParts)) {
        if (name == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
        else if (name == QLatin1String("ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (name == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
    }
    return modifiers;
}

// A press and release of a mouse button other than the left one, at the window's centre.
void driverButton(QQuickWindow* window, Qt::MouseButton button)
{
    const QPointF scene(window->width() / 2.0, window->height() / 2.0);
    const QPointF global = window->mapToGlobal(scene);
    QMouseEvent press(QEvent::MouseButtonPress, scene, scene, global, button, button, Qt::NoModifier);
    press.setTimestamp(driverEventStamp());
    driverSend(window, press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, scene, scene, global, button, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(driverEventStamp());
    driverSend(window, release);
}

// The mean brightness (0 to 1, Rec. 601 weights) of a rectangle of the window as drawn.
double driverLuma(const QImage& image, const QRect& rect)
{
    const QRect inside = rect.intersected(image.rect());
    if (inside.isEmpty())
        return -1;
    double sum = 0;
    qint64 count = 0;
    // Every fourth pixel each way is plenty for a page's background.
    for (int y = inside.top(); y <= inside.bottom(); y += 4) {
        for (int x = inside.left(); x <= inside.right(); x += 4) {
            const QColor color = image.pixelColor(x, y);
            sum += 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF();
            ++count;
        }
    }
    return count > 0 ? sum / double(count) : -1;
}

QJsonObject driverFailure(const QString& error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

QJsonObject driverAnswer(const QJsonObject& command)
{
    QQuickWindow* window = driverMainWindow();
    if (!window)
        return driverFailure(QStringLiteral("no window shown"));
    const QString op = command.value(QStringLiteral("op")).toString();
    const QString name = command.value(QStringLiteral("name")).toString();
    const QJsonObject where = command.value(QStringLiteral("where")).toObject();
    QJsonObject reply {{QStringLiteral("ok"), true}};

    if (op == QLatin1String("shot")) {
        const QImage image = window->grabWindow();
        if (image.isNull() || !image.save(command.value(QStringLiteral("path")).toString()))
            return driverFailure(QStringLiteral("the window could not be saved"));
        return reply;
    }
    if (op == QLatin1String("resize")) {
        window->resize(
            command.value(QStringLiteral("w")).toInt(), command.value(QStringLiteral("h")).toInt());
        return reply;
    }
    if (op == QLatin1String("key")) {
        const int key = driverKeyCode(command.value(QStringLiteral("key")).toString());
        if (key == 0)
            return driverFailure(QStringLiteral("unknown key"));
        // Keys go to the item holding the focus, which only an active window has.
        window->requestActivate();
        driverKey(window, key,
            key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                : key == Qt::Key_Escape                   ? QStringLiteral("\x1b")
                                                          : QString(),
            driverModifiers(command.value(QStringLiteral("mods")).toString()));
        return reply;
    }
    if (op == QLatin1String("button")) {
        const QString which = command.value(QStringLiteral("button")).toString();
        if (which != QLatin1String("back") && which != QLatin1String("forward"))
            return driverFailure(QStringLiteral("unknown button"));
        driverButton(window, which == QLatin1String("back") ? Qt::BackButton : Qt::ForwardButton);
        return reply;
    }
    if (op == QLatin1String("luma")) {
        const QRect rect(command.value(QStringLiteral("x")).toInt(),
            command.value(QStringLiteral("y")).toInt(), command.value(QStringLiteral("w")).toInt(),
            command.value(QStringLiteral("h")).toInt());
        QImage image = window->grabWindow();
        if (image.isNull())
            return driverFailure(QStringLiteral("the window could not be grabbed"));
        // Grabs come in device pixels.
        const qreal ratio = image.devicePixelRatio();
        const QRect device(qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
            qRound(rect.height() * ratio));
        reply[QStringLiteral("value")] = driverLuma(image, device);
        return reply;
    }
    if (op == QLatin1String("pick")) {
        const QPointF scene(
            command.value(QStringLiteral("x")).toDouble(), command.value(QStringLiteral("y")).toDouble());
        QJsonArray names;
        for (QQuickItem* item = driverTopmostAt(window->contentItem(), scene, 1.0); item;
             item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                names.append(item->objectName());
        }
        reply[QStringLiteral("names")] = names;
        return reply;
    }
    if (op == QLatin1String("list")) {
        QJsonArray values;
        const QByteArray prop = command.value(QStringLiteral("prop")).toString().toUtf8();
        for (QQuickItem* item : driverShownItems(window, name, where))
            values.append(driverValue(item->property(prop.constData())));
        reply[QStringLiteral("values")] = values;
        return reply;
    }

    if (op == QLatin1String("cutTexts")) {
        QJsonArray texts;
        for (const CutText& text : cutTexts(window)) {
            texts.append(QJsonObject {{QStringLiteral("text"), text.text},
                {QStringLiteral("reason"), text.reason}, {QStringLiteral("other"), text.other},
                {QStringLiteral("x"), text.rect.x()}, {QStringLiteral("y"), text.rect.y()},
                {QStringLiteral("w"), text.rect.width()}, {QStringLiteral("h"), text.rect.height()}});
        }
        reply[QStringLiteral("texts")] = texts;
        return reply;
    }
    if (op == QLatin1String("textSizes")) {
        QJsonArray texts;
        for (const ShownTextSize& text : shownTextSizes(window))
            texts.append(
                QJsonObject {{QStringLiteral("text"), text.text}, {QStringLiteral("size"), text.pixelSize}});
        reply[QStringLiteral("texts")] = texts;
        return reply;
    }

    if (op == QLatin1String("settled")) {
        const std::optional<QString> motion = motionUnder(window->contentItem());
        reply[QStringLiteral("settled")] = !motion;
        if (motion)
            reply[QStringLiteral("why")] = *motion;
        return reply;
    }
    if (op == QLatin1String("reveal")) {
        QQuickItem* item = driverAnyItem(window, name, where);
        if (!item)
            return driverFailure(QStringLiteral("no item \"%1\" to scroll to").arg(name));
        driverScrollIntoView(item);
        reply[QStringLiteral("found")] = !driverShownItems(window, name, where).isEmpty();
        return reply;
    }

    const QPointF at = driverAt(command);
    const QList<QQuickItem*> items = driverShownItems(window, name, where, at);
    if (op == QLatin1String("pressable")) {
        const std::optional<QString> hindrance = items.isEmpty()
            ? std::optional<QString>(QStringLiteral("it is not on screen"))
            : pressHindrance(items.first());
        reply[QStringLiteral("pressable")] = !hindrance;
        if (hindrance)
            reply[QStringLiteral("why")] = *hindrance;
        return reply;
    }
    if (op == QLatin1String("find")) {
        reply[QStringLiteral("found")] = !items.isEmpty();
        if (!items.isEmpty()) {
            const QRectF rect = items.first()->mapRectToScene(
                QRectF(0, 0, items.first()->width(), items.first()->height()));
            reply[QStringLiteral("x")] = rect.x();
            reply[QStringLiteral("y")] = rect.y();
            reply[QStringLiteral("w")] = rect.width();
            reply[QStringLiteral("h")] = rect.height();
        }
        return reply;
    }
    if (items.isEmpty())
        return driverFailure(QStringLiteral("no item \"%1\" on screen").arg(name));
    QQuickItem* item = items.first();
    if (op == QLatin1String("read")) {
        const QByteArray prop = command.value(QStringLiteral("prop")).toString().toUtf8();
        const QVariant value = item->property(prop.constData());
        if (!value.isValid())
            return driverFailure(
                QStringLiteral("\"%1\" has no property %2").arg(name, QString::fromUtf8(prop)));
        reply[QStringLiteral("value")] = driverValue(value);
        return reply;
    }
    if (op == QLatin1String("click")) {
        driverClick(window, item, at);
        return reply;
    }
    if (op == QLatin1String("press")) {
        if (const std::optional<QString> hindrance = pressHindrance(item))
            return driverFailure(QStringLiteral("\"%1\" cannot take a press: %2").arg(name, *hindrance));
        driverClick(window, item, at);
        return reply;
    }
    if (op == QLatin1String("hover")) {
        driverHover(window, item, at);
        return reply;
    }
    if (op == QLatin1String("type")) {
        window->requestActivate();
        driverClick(window, item, at);
        for (const QChar ch : command.value(QStringLiteral("text")).toString())
            driverKey(window, ch.toUpper().unicode(), QString(ch));
        return reply;
    }
    return driverFailure(QStringLiteral("unknown op \"%1\"").arg(op));
}

class UiDriverServer : public QObject {
public:
    explicit UiDriverServer(const QString& path)
        : QObject(QCoreApplication::instance())
    {
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(path);
        if (!server_.listen(path)) {
            std::fprintf(stderr, "[DRIVER] cannot listen on %s\n", qPrintable(path));
            return;
        }
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                QPointer<QLocalSocket> guarded(socket);
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [guarded] {
                    while (guarded && guarded->canReadLine()) {
                        const QByteArray line = guarded->readLine();
                        QJsonParseError error {};
                        const QJsonDocument command = QJsonDocument::fromJson(line, &error);
                        QJsonObject answer = command.isObject()
                            ? driverAnswer(command.object())
                            : driverFailure(QStringLiteral("not a JSON object: ") + error.errorString());
                        // Echoed so that a client which gave up waiting can tell a late answer
                        // from the one to its next command.
                        if (command.isObject() && command.object().contains(QStringLiteral("id")))
                            answer[QStringLiteral("id")] = command.object().value(QStringLiteral("id"));
                        if (guarded)
                            guarded->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
                    }
                });
            }
        });
        std::fprintf(stdout, "[DRIVER] listening\n");
        std::fflush(stdout);
    }

private:
    QLocalServer server_;
};

void startUiDriverWhenAsked()
{
    const QByteArray path = qgetenv(kDriverVariable);
    if (path.isEmpty())
        return;
    // Once the event loop turns: the application object is complete by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [path] { new UiDriverServer(QString::fromLocal8Bit(path)); },
        Qt::QueuedConnection);
}

} // namespace

void installUiDriver()
{
    qAddPreRoutine(startUiDriverWhenAsked);
}

} // namespace quenzit::driver
