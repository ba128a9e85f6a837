#include "views/widgets/icon_views.h"

#include "common/text/text_utils.h"
#include "common/view/icon_source.h"
#include "database/database.h"
#include "views/widgets/image_decode_cache.h"

#include <QQmlEngine>

namespace quenzit {

namespace {

const QString kFilePrefix = QStringLiteral("file/");
const QString kDataPrefix = QStringLiteral("data/");

// The payload is encoded in full, so "a b/c?d" travels as "a%20b%2Fc%3Fd" and its slash or
// question mark cannot be taken for part of the URL's own structure.
QUrl providerUrl(const QString& prefix, const QString& text)
{
    return QUrl(QStringLiteral("image://") + QLatin1String(IconImageProvider::kName) + QLatin1Char('/')
        + prefix + QString::fromLatin1(QUrl::toPercentEncoding(text)));
}

} // namespace

IconImageProvider::IconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{ }

// An id with neither prefix, a payload that is not Base64 and a failed decode all leave the image
// null and share the one-pixel answer below.
QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image;
    if (id.startsWith(kFilePrefix)) {
        image = ImageDecodeCache::shared().fromFile(
            QUrl::fromPercentEncoding(id.mid(kFilePrefix.size()).toUtf8()), requestedSize);
    } else if (id.startsWith(kDataPrefix)) {
        const QString text = QUrl::fromPercentEncoding(id.mid(kDataPrefix.size()).toUtf8());
        if (auto bytes = getBase64(text.toStdString()))
            image = ImageDecodeCache::shared().fromBytes(*bytes, requestedSize);
    }
    if (image.isNull()) {
        // A picture that cannot be decoded is one transparent pixel, which the views read as a
        // failure; a null image would have the toolkit log a warning for every such icon.
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

IconImages::IconImages(QObject* parent)
    : QObject(parent)
{ }

QString IconImages::kind(const QString& src) const
{
    switch (classifyIconSource(src).kind) {
    case IconSourceKind::empty:
        return QStringLiteral("empty");
    case IconSourceKind::embedded:
        return QStringLiteral("embedded");
    case IconSourceKind::network:
        return QStringLiteral("network");
    case IconSourceKind::refused:
        break;
    }
    return QStringLiteral("refused");
}

void IconImages::ensureProvider()
{
    // There is no engine for an object that QML did not create, and then nothing is registered.
    // The engine owns the provider it is given, so the raw new is not deleted here.
    QQmlEngine* engine = qmlEngine(this);
    if (engine && !engine->imageProvider(QLatin1String(IconImageProvider::kName)))
        engine->addImageProvider(QLatin1String(IconImageProvider::kName), new IconImageProvider);
}

QUrl IconImages::embeddedSource(const QString& src)
{
    ensureProvider();
    return providerUrl(kDataPrefix, src);
}

QUrl IconImages::bitmapSource(const QString& file)
{
    if (file.isEmpty())
        return {};
    ensureProvider();
    return providerUrl(kFilePrefix, file);
}

QUrl IconImages::svgSource(const QString& file) const
{
    if (file.isEmpty())
        return {};
    // The app's own drawings are resources.
    if (file.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + file);
    return QUrl::fromLocalFile(file);
}

bool IconImages::isSvg(const QString& url) const
{
    // The qualified name picks the free function; the bare name would find this member instead.
    return quenzit::isSvg(url.toStdString());
}

int IconImages::decodeCount() const
{
    return ImageDecodeCache::shared().decodeCount();
}

IconFileWatch::IconFileWatch(QObject* parent)
    : QObject(parent)
    , loader_(std::make_unique<IconFileLoader>(
          iconFileCache(), [](const QString& url) { recordDownloadedIcon(url, db::database()); },
          [this](const QString&) { emit fileChanged(); }))
{ }

IconFileWatch::~IconFileWatch() = default;

void IconFileWatch::setUrl(const QString& url)
{
    // Setting the same URL again does not restart the load, but an empty URL passes through each
    // time, even when the current one is already empty.
    if (url == loader_->url() && !url.isEmpty())
        return;
    loader_->load(url);
    emit urlChanged();
}

} // namespace quenzit
