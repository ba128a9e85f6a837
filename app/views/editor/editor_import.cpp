/*
 * Fetches text from a URL or a picked file without blocking the caller. Both requests draw their
 * ids from one counter, so an id tells them apart whichever signal brings the answer.
 */
#include "views/editor/editor_import.h"

#include "common/editor/editor_rules.h"
#include "common/pickers/picker.h"
#include "common/text/strict_decoding.h"
#include "common/time/run_detached.h"
#include "providers/global_state.h"
#include "providers/state_services.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <exception>

namespace quenzit {

EditorImport::EditorImport(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{ }

EditorImport::~EditorImport() = default;

QString EditorImport::urlError(const QString& text) const
{
    const auto error = urlFieldError(text);
    return error ? QString::fromStdString(*error) : QString();
}

int EditorImport::fetchUrl(const QString& url)
{
    const int id = m_nextId++;
    QNetworkRequest request {QUrl(url)};
    // Follows redirects, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
        // Deletion waits for the event loop, so the reply can still be read in the rest of this
        // handler.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit failed(id, reply->errorString());
            return;
        }
        emit textReady(id, QString::fromUtf8(reply->readAll()));
    });
    return id;
}

Picker* EditorImport::picker() const
{
    if (m_picker)
        return m_picker;
    return GlobalState::instance().container().read(stateServicesProvider).picker;
}

int EditorImport::pickFile()
{
    const int id = m_nextId++;
    Picker* files = picker();
    if (!files) {
        // Queued so that the caller has received the id before the failure that carries it
        // arrives.
        QMetaObject::invokeMethod(
            this, [this, id] { emit failed(id, QStringLiteral("No file picker is available")); },
            Qt::QueuedConnection);
        return id;
    }
    QPointer<EditorImport> self(this);
    // The coroutine can outlive both this call and the object. Its values are passed as
    // parameters, which are copied into the coroutine's frame; captures would die with the
    // temporary lambda at its first suspension.
    runDetached([](QPointer<EditorImport> self, Picker* files, int id) -> QCoro::Task<> {
        try {
            const std::optional<PickedFile> file = co_await files->pickerFile(true);
            // The object may have been destroyed while the picker was open, so self is tested
            // after the wait, and again in each handler.
            if (!self)
                co_return;
            if (!file) {
                emit self->cancelled(id);
                co_return;
            }
            // Undecodable bytes end in the DecodingError handler, whereas the download's fromUtf8
            // puts replacement characters in their place.
            const QString text = decodeImportedText(file->bytes);
            emit self->textReady(id, text);
        } catch (const DecodingError&) {
            if (self)
                emit self->failed(id, QStringLiteral("The file is not UTF-8 text"));
        } catch (const std::exception& error) {
            if (self)
                emit self->failed(id, QString::fromStdString(error.what()));
        }
    }(self, files, id));
    return id;
}

} // namespace quenzit
