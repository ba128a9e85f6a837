#pragma once

#include "core/override/container_handle.h"
#include "core/override/override_rules.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <functional>
#include <memory>

namespace quenzit {

// The override page of one profile: its mode, the script it runs, the numbers of its custom
// groups and rules and what its parsed configuration holds. While attached it keeps the parsed
// configuration loaded (every mode reads it) and, in custom mode, the custom lists and the
// editors' lookup data. Every change is stored at once; leave() asks for one deferred apply of
// the current profile, which sends the kernel something only when the configuration changed.
class OverridePageController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        QObject* containerHandle READ containerHandle WRITE setContainerHandle NOTIFY containerHandleChanged)
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(QString overwriteType READ overwriteType NOTIFY overwriteTypeChanged)
    Q_PROPERTY(QString scriptId READ scriptId NOTIFY scriptIdChanged)
    Q_PROPERTY(bool keepCustomData READ keepCustomData WRITE setKeepCustomData NOTIFY keepCustomDataChanged)
    Q_PROPERTY(qint64 proxyGroupCount READ proxyGroupCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 customRuleCount READ customRuleCount NOTIFY countsChanged)
    Q_PROPERTY(bool configHasProxyGroups READ configHasProxyGroups NOTIFY configFlagsChanged)
    Q_PROPERTY(bool configHasRules READ configHasRules NOTIFY configFlagsChanged)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY bannerShownChanged)
    Q_PROPERTY(int applyRequests READ applyRequests NOTIFY applyRequestsChanged)

public:
    using ApplyHook = std::function<void(ProviderContainer&)>;

    explicit OverridePageController(QObject* parent = nullptr);
    ~OverridePageController() override;

    QObject* containerHandle() const { return m_containerHandle; }
    void setContainerHandle(QObject* handle);
    QString profileId() const { return m_profileId; }
    void setProfileId(const QString& id);
    QString overwriteType() const { return m_overwriteType; }
    QString scriptId() const { return m_scriptId; }
    bool keepCustomData() const { return m_keepCustomData; }
    void setKeepCustomData(bool keep);
    qint64 proxyGroupCount() const { return m_proxyGroupCount; }
    qint64 customRuleCount() const { return m_customRuleCount; }
    bool configHasProxyGroups() const { return m_flags.hasProxyGroups; }
    bool configHasRules() const { return m_flags.hasRules; }
    bool bannerShown() const { return quickFillBannerShown(m_proxyGroupCount, m_customRuleCount, m_flags); }
    int applyRequests() const { return m_applyRequests; }

    // Stores the mode ("standard", "script", "custom"), changing nothing else of the profile.
    Q_INVOKABLE void setOverwriteType(const QString& type);
    // A tap on a script: chosen, or cleared when it was the chosen one.
    Q_INVOKABLE void chooseScript(const QString& scriptId);
    // Replaces the custom groups and rules by the parsed configuration's, in its order, once the
    // configuration has loaded. A failure goes to the handler of uncaught errors.
    Q_INVOKABLE void quickFill();
    // The page goes: one deferred apply of the current profile.
    Q_INVOKABLE void leave();

    // Where leave() goes; the app's SetupAction unless a test sets its own.
    void setApplyHook(ApplyHook hook) { m_applyHook = std::move(hook); }
    void attach();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void containerHandleChanged();
    void profileIdChanged();
    void overwriteTypeChanged();
    void scriptIdChanged();
    void keepCustomDataChanged();
    void countsChanged();
    void configFlagsChanged();
    void bannerShownChanged();
    void applyRequestsChanged();

private:
    ProviderContainer* container() const;
    std::optional<std::int64_t> id() const;
    void reattach();
    void attachCustom();
    void updateBanner(bool before);

    QPointer<QObject> m_containerHandle;
    QString m_profileId;
    QString m_overwriteType = QStringLiteral("standard");
    QString m_scriptId;
    bool m_keepCustomData = false;
    qint64 m_proxyGroupCount = -1;
    qint64 m_customRuleCount = -1;
    ConfigFlags m_flags;
    int m_applyRequests = 0;
    bool m_complete = true;
    bool m_attachAsked = false;
    bool m_left = false;
    ApplyHook m_applyHook;
    struct Attached;
    std::unique_ptr<Attached> m_attached;
};

} // namespace quenzit
