#pragma once

#include "providers/icon_file_cache.h"

#include <QObject>
#include <QQuickImageProvider>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

// Hands the views' bitmap pictures to the process's decode cache: "file/<path>" and
// "data/<icon text with a Base64 payload>", both percent-encoded. What cannot be decoded comes
// back as a single transparent pixel.
class IconImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* kName = "quenzit-images";

    IconImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// What the icon views ask of C++: how an icon text is shown and where its picture comes from.
class IconImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit IconImages(QObject* parent = nullptr);

    // "empty", "embedded", "network" or "refused" (neither, shown as the placeholder).
    Q_INVOKABLE QString kind(const QString& src) const;
    // The picture of a Base64 icon text, decoded from memory.
    Q_INVOKABLE QUrl embeddedSource(const QString& src);
    // A local file drawn as a bitmap.
    Q_INVOKABLE QUrl bitmapSource(const QString& file);
    // A local file drawn by the SVG renderer.
    Q_INVOKABLE QUrl svgSource(const QString& file) const;
    // Exact and case-sensitive: ".SVG" is a bitmap.
    Q_INVOKABLE bool isSvg(const QString& url) const;
    // For tests and the gallery.
    Q_INVOKABLE int decodeCount() const;

private:
    void ensureProvider();
};

// One network icon's current file: empty while the placeholder shows. A new URL starts over; a
// late file of the old one is dropped. The first download of a URL is logged and recorded in the
// icon table.
class IconFileWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString file READ file NOTIFY fileChanged)

public:
    explicit IconFileWatch(QObject* parent = nullptr);
    ~IconFileWatch() override;

    QString url() const { return loader_->url(); }
    void setUrl(const QString& url);
    QString file() const { return loader_->file(); }

signals:
    void urlChanged();
    void fileChanged();

private:
    std::unique_ptr<IconFileLoader> loader_;
};

} // namespace quenzit
