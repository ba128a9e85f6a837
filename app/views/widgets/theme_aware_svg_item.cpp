/*
 * Draws an SVG asset in the colours of the current scheme. A change of source or colour ends in
 * `reload`, which takes the asset text from a process-wide cache, recolours it, loads it into the
 * renderer and sets the status. `paint` does no loading and draws only when that status is
 * "ready".
 */
#include "theme_aware_svg_item.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>

#include <optional>

namespace quenzit {

namespace {
// Asset texts read so far, by path; a failed read is remembered as none.
std::optional<QString> assetText(const QString& source)
{
    static QMutex mutex;
    static QHash<QString, std::optional<QString>> cache;
    // Held during the file read too, so two threads asking for the same asset read it once.
    QMutexLocker lock(&mutex);
    if (const auto found = cache.constFind(source); found != cache.constEnd())
        return *found;
    const QUrl url(source);
    // QFile wants ":/a.svg" where QML writes "qrc:/a.svg"; a file URL becomes a local path, and
    // other text is used as it stands.
    const QString path = url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path()
        : url.isLocalFile()                                   ? url.toLocalFile()
                                                              : source;
    QFile file(path);
    std::optional<QString> text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    // A failure stays cached, so a file that appears later is not noticed by this process.
    cache.insert(source, text);
    return text;
}
} // namespace

ThemeAwareSvgItem::ThemeAwareSvgItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , renderer_(new QSvgRenderer(this))
{
    setAntialiasing(true);
    setImplicitSize(200, 200);
}

ThemeAwareSvgItem::~ThemeAwareSvgItem() = default;

void ThemeAwareSvgItem::setSource(const QString& source)
{
    if (source_ == source)
        return;
    source_ = source;
    emit sourceChanged();
    reload();
}

void ThemeAwareSvgItem::setColor(QColor& field, const QColor& color)
{
    if (field == color)
        return;
    field = color;
    emit colorsChanged();
    reload();
}

void ThemeAwareSvgItem::reload()
{
    const std::optional<QString> text = source_.isEmpty() ? std::nullopt : assetText(source_);
    QString status = QStringLiteral("error");
    svgText_.clear();
    if (text) {
        svgText_ = recolorSvg(
            *text, {secondaryContainer_.rgba(), primary_.rgba(), surface_.rgba(), outlineVariant_.rgba()});
        if (renderer_->load(svgText_.toUtf8())) {
            status = QStringLiteral("ready");
            const QSize size = renderer_->defaultSize();
            // A drawing without a size leaves the implicit size as it was.
            if (!size.isEmpty())
                setImplicitSize(size.width(), size.height());
        }
    }
    status_ = status;
    // Emitted even if the status text is the same, because `svgText` shares this signal and may
    // have changed.
    emit statusChanged();
    update();
}

void ThemeAwareSvgItem::paint(QPainter* painter)
{
    if (status_ != QLatin1String("ready"))
        return;
    renderer_->render(painter, QRectF(0, 0, width(), height()));
}

} // namespace quenzit
