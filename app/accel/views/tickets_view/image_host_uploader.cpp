/*
 * Posts a picture to a web host as a form and takes the stored picture's address from the JSON
 * answer; separately, it reads picture files from disk under a size limit. A caller runs
 * readPicture first, deals with a file that is too large itself, and hands the bytes to upload.
 * Failures in either step leave as std::runtime_error, whose text the caller can show.
 */
#include "accel/views/tickets_view/image_host_uploader.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <qcoro/qcoronetworkreply.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <utility>

namespace quenzit {

ImageHostUploader::ImageHostUploader(std::string host)
    : host_(std::move(host))
{ }

QCoro::Task<std::string> ImageHostUploader::upload(std::string key, QByteArray picture) const
{
    QUrl url(QString::fromStdString(host_ + "/1/upload"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), QString::fromStdString(key));
    url.setQuery(query);

    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    QHttpPart field;
    field.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"image\""));
    field.setBody(picture.toBase64());
    multipart->append(field);

    // A client of its own: no login header, no request log.
    QNetworkAccessManager manager;
    // The reply reads the form while sending and works through the manager, so both must outlive
    // it. Locals are destroyed in reverse order, which deletes the reply first.
    std::unique_ptr<QNetworkReply> reply(manager.post(QNetworkRequest(url), multipart.get()));
    if (!reply->isFinished())
        co_await reply.get();

    // With no HTTP answer the attribute is empty and reads as 0, which fails the 200 to 299 test.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        const QString description = reply->error() != QNetworkReply::NoError
            ? reply->errorString()
            : QStringLiteral("HTTP %1").arg(status);
        throw std::runtime_error(description.toStdString());
    }
    // The false argument turns parse exceptions off: a body that is not JSON gives a discarded
    // value, which is no object and so ends in kFailedText.
    const auto body = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
    const bool success = body.is_object() && body.contains("success") && body["success"] == true;
    if (!success)
        throw std::runtime_error(kFailedText);
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object() || !data->contains("url") || !(*data)["url"].is_string())
        throw std::runtime_error(kFailedText);
    co_return (*data)["url"].get<std::string>();
}

std::optional<QByteArray> ImageHostUploader::readPicture(const QString& path)
{
    // The size first: a huge file is refused without being loaded.
    const QFileInfo info(path);
    if (!info.isFile())
        throw std::runtime_error("无法读取图片");
    // Exactly 5242880 bytes still pass.
    if (info.size() > kMaxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // One byte beyond the limit tells a file that grew since it was measured.
    QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return std::nullopt;
    return bytes;
}

} // namespace quenzit
