#pragma once

#include "core/override/container_handle.h"
#include "core/override/rule_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quenzit {

// One list of the user's added rules for a screen: the global list (no `profileId`), the
// profile's own added rules or, with `custom`, the profile's custom rules (judged against the
// names the profile's custom override may use), with the screen's multi-selection and every change it makes.
// The selection lives in itemsProvider under a key drawn once per controller, so two screens never share it;
// actions read the list and the selection when they run. With `disabledFor` set, the rows also tell whether
// each rule is on for that profile, and setEnabled switches it.
//
// The container is the handle's (tests and the gallery bring their own), else the app's.
class RuleListController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        QObject* containerHandle READ containerHandle WRITE setContainerHandle NOTIFY containerHandleChanged)
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(bool custom READ custom WRITE setCustom NOTIFY customChanged)
    Q_PROPERTY(QString disabledFor READ disabledFor WRITE setDisabledFor NOTIFY disabledForChanged)
    Q_PROPERTY(
        bool allowMatchTarget READ allowMatchTarget WRITE setAllowMatchTarget NOTIFY allowMatchTargetChanged)
    Q_PROPERTY(QAbstractItemModel* rules READ rules CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY countChanged)
    Q_PROPERTY(QStringList selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionKey READ selectionKey CONSTANT)

public:
    explicit RuleListController(QObject* parent = nullptr);
    ~RuleListController() override;

    QObject* containerHandle() const { return m_containerHandle; }
    void setContainerHandle(QObject* handle);
    QString profileId() const { return m_profileId; }
    void setProfileId(const QString& id);
    bool custom() const { return m_custom; }
    void setCustom(bool custom);
    QString disabledFor() const { return m_disabledFor; }
    void setDisabledFor(const QString& id);
    bool allowMatchTarget() const { return m_allowMatchTarget; }
    void setAllowMatchTarget(bool allow);

    QAbstractItemModel* rules() { return &m_model; }
    const RuleListModel& model() const { return m_model; }
    int count() const { return static_cast<int>(m_model.rules().size()); }
    bool loaded() const { return m_loaded; }
    QStringList selection() const;
    bool selecting() const { return !m_selection.empty(); }
    QString selectionKey() const { return QString::fromStdString(m_selectionKey); }

    Q_INVOKABLE bool isSelected(const QString& id) const { return m_selection.contains(id.toStdString()); }
    Q_INVOKABLE void toggleSelected(const QString& id);
    // All rules now listed, or none when all of them are selected already.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // Stores a rule the dialog returned: one with a known id replaces it in place (its order key
    // keeps it there), any other goes first. False for a map that is not a rule.
    Q_INVOKABLE bool put(const QVariantMap& rule);
    // Deletes the rules selected now and empties the selection.
    Q_INVOKABLE void deleteSelected();
    // A row dropped: from its old index to the drop position counted before the move.
    Q_INVOKABLE void move(int from, int to);
    // Switches a global rule on or off for the `disabledFor` profile.
    Q_INVOKABLE void setEnabled(const QString& ruleId, bool enabled);
    Q_INVOKABLE QVariantMap ruleAt(int index) const;
    // A rule map of the list as exact JSON text (what an editor scope starts from); "" for a map
    // that is not a rule.
    Q_INVOKABLE QString ruleJson(const QVariantMap& rule) const;

    // Attaches now (C++ users); QML attaches once the element is complete.
    void attach();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void containerHandleChanged();
    void profileIdChanged();
    void customChanged();
    void disabledForChanged();
    void allowMatchTargetChanged();
    void countChanged();
    void selectionChanged();

private:
    ProviderContainer* container() const;
    std::optional<std::int64_t> listProfile() const;
    template <class F> void withList(F&& apply);
    void setSelection(std::set<std::string> next);
    void reattach();

    QPointer<QObject> m_containerHandle;
    QString m_profileId;
    QString m_disabledFor;
    bool m_allowMatchTarget = false;
    bool m_custom = false;
    bool m_complete = true;
    bool m_loaded = false;
    bool m_attachAsked = false;
    RuleListModel m_model;
    std::string m_selectionKey;
    std::set<std::string> m_selection;
    struct Attached;
    std::unique_ptr<Attached> m_attached;
};

} // namespace quenzit
