#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quenzit {

// Sends a ticket picture to the image host. Each upload uses a network client of its own that
// carries no account login and writes no log: the picture and the host's key go to the host alone.
class ImageHostUploader {
public:
    static constexpr std::int64_t kMaxBytes = 5242880;
    static constexpr const char* kFailedText = "上传失败";
    static constexpr const char* kTooLargeText = "图片不能超过 5MB";

    // `host` is the image host's base address; the upload goes to "/1/upload" below it.
    explicit ImageHostUploader(std::string host);

    // The picture as a multipart form with the single field "image" holding its Base64 text and
    // the key as the query parameter "key". The address of the stored picture; raises
    // std::runtime_error with kFailedText when the host does not report success, and with the
    // network's description of the failure when the request fails.
    QCoro::Task<std::string> upload(std::string key, QByteArray picture) const;

    // The picture file's bytes, its size tested before anything is read: none when it is larger
    // than kMaxBytes. Raises std::runtime_error when it cannot be read.
    static std::optional<QByteArray> readPicture(const QString& path);

private:
    std::string host_;
};

} // namespace quenzit
