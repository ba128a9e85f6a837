#pragma once

#include "common/files/app_path.h"
#include "core/override/container_handle.h"
#include "models/profile/script.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>

#include <memory>
#include <optional>

namespace quenzit {

// The override scripts for a screen: the list, the screen's one selected script (itemProvider
// under a key drawn once per controller) and the steps the screen runs in order when it saves a
// script: the record, its body file, the name checks, the stored row. Script bodies live in files
// under the home folder (`homeDir`, else the app's).
class ScriptsController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        QObject* containerHandle READ containerHandle WRITE setContainerHandle NOTIFY containerHandleChanged)
    Q_PROPERTY(QString homeDir READ homeDir WRITE setHomeDir NOTIFY homeDirChanged)
    Q_PROPERTY(QVariantList scripts READ scripts NOTIFY scriptsChanged)
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QString selectionKey READ selectionKey CONSTANT)
    Q_PROPERTY(QString newScriptTemplate READ newScriptTemplateText CONSTANT)

public:
    explicit ScriptsController(QObject* parent = nullptr);
    ~ScriptsController() override;

    QObject* containerHandle() const { return m_containerHandle; }
    void setContainerHandle(QObject* handle);
    QString homeDir() const { return m_homeDir; }
    void setHomeDir(const QString& dir);
    QVariantList scripts() const;
    QString selected() const { return m_selected; }
    QString selectionKey() const { return QString::fromStdString(m_selectionKey); }
    QString newScriptTemplateText() const;

    // The selection becomes empty when it holds the id, else the id.
    Q_INVOKABLE void toggleSelected(const QString& id);
    Q_INVOKABLE void clearSelection();
    // { script (the record or null), label, body }: what the editor opens with; the template for
    // a new script or one without a body file.
    Q_INVOKABLE QVariantMap editorInput(const QString& id) const;
    // The record a save starts from: the opened script relabelled, or a new one.
    Q_INVOKABLE QVariantMap saveRecord(const QVariant& opened, const QString& label) const;
    // Writes the body to the record's file and answers the record stamped with now; an
    // { error } map when the file cannot be written.
    Q_INVOKABLE QVariantMap writeBody(const QVariantMap& record, const QString& body) const;
    // Whether another script already has the label (exactly).
    Q_INVOKABLE bool isTaken(const QString& label) const;
    // The name dialog's check: "" when valid, else the message key ("emptyTip", "existsTip").
    Q_INVOKABLE QString nameError(const QString& text, const QString& openedLabel) const;
    // Stores the record: the script with its id is replaced, any other appended.
    Q_INVOKABLE bool put(const QVariantMap& record);
    // Deletes the script and its body file (a missing file is fine) and empties the selection.
    Q_INVOKABLE void deleteScript(const QString& id);

    void attach();
    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void containerHandleChanged();
    void homeDirChanged();
    void scriptsChanged();
    void selectedChanged();

private:
    ProviderContainer* container() const;
    const AppPath& paths() const;
    std::optional<Script> scriptOf(const QString& id) const;
    void setSelected(const QString& id);

    QPointer<QObject> m_containerHandle;
    QString m_homeDir;
    bool m_complete = true;
    bool m_attachAsked = false;
    std::vector<Script> m_scripts;
    QString m_selected;
    std::string m_selectionKey;
    std::unique_ptr<AppPath> m_ownPaths;
    struct Attached;
    std::unique_ptr<Attached> m_attached;
};

} // namespace quenzit
