#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QNetworkAccessManager;

namespace quenzit {

class Picker;

// What the editor imports: the text behind a URL and the text of a file the user picks. Each
// request answers once, by its id: `textReady(id, text)` with the new text, `failed(id, message)`
// with what went wrong, or `cancelled(id)` when the user picked nothing.
//
// Downloads go through the application's network access, so the app-wide proxy decision
// applies. Files must be well-formed UTF-8.
class EditorImport : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit EditorImport(QObject* parent = nullptr);
    ~EditorImport() override;

    // The picker of the running application unless one is given (tests give their own).
    void setPicker(Picker* picker) { m_picker = picker; }

    Q_INVOKABLE int fetchUrl(const QString& url);
    Q_INVOKABLE int pickFile();
    // The import dialog's URL check: the message key of the problem, or "" for a good URL.
    Q_INVOKABLE QString urlError(const QString& text) const;

signals:
    void textReady(int id, const QString& text);
    void failed(int id, const QString& message);
    void cancelled(int id);

private:
    Picker* picker() const;

    QNetworkAccessManager* m_network = nullptr;
    Picker* m_picker = nullptr;
    int m_nextId = 1;
};

} // namespace quenzit
