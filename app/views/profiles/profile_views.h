#pragma once

#include "core/profiles/edit_profile_controller.h"
#include "core/profiles/profiles_page_controller.h"
#include "state/subscription.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace quenzit {

// The container the profile view models act on; none (the default) means the application's.
// Tests and harnesses set their own.
void setProfileViewsContainer(ProviderContainer* container);

// The profile screens' decisions and texts for QML.
//   ProfileRules.addUrlMessage(text)            the URL dialog's message, "" when valid
//   ProfileRules.nameMessage/urlMessage/intervalMessage(text)   the edit form's messages
//   ProfileRules.moved(ids, from, to)           the list after a drag reported as (from, to)
//   ProfileRules.sizeText(bytes)                a file size as shown
class ProfileRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProfileRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString addUrlMessage(const QString& text) const;
    Q_INVOKABLE QString nameMessage(const QString& text) const;
    Q_INVOKABLE QString urlMessage(const QString& text) const;
    Q_INVOKABLE QString intervalMessage(const QString& text) const;
    Q_INVOKABLE QVariantList moved(const QVariantList& ids, int from, int to) const;
    Q_INVOKABLE QString sizeText(double bytes) const;
};

// The add flows for the add chooser; none is awaited.
class ProfileAddActions : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    Q_INVOKABLE void addFromQrCode();
    Q_INVOKABLE void addFromFile();
    Q_INVOKABLE void addFromUrl(const QString& url);

private:
};

// The profile list for QML: every stored profile as a map (id as decimal text, label, realLabel,
// url, isUrl, subscriptionInfo, lastUpdate in ms or null, updating), the current id, the column
// count and the add flows' busy flag; and the list's actions.
class ProfilesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY changed)
    Q_PROPERTY(QVariant currentProfileId READ currentProfileId NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit ProfilesPageModel(QObject* parent = nullptr);
    ~ProfilesPageModel() override;

    QVariantList profiles() const { return m_profiles; }
    QVariant currentProfileId() const { return m_currentProfileId; }
    int columns() const { return m_columns; }
    bool loading() const { return m_loading; }
    bool busy() const;

    // The stored profile with this id as a map, or null.
    Q_INVOKABLE QVariant profile(const QString& id) const;
    Q_INVOKABLE void select(const QString& id);
    Q_INVOKABLE void updateProfiles();
    Q_INVOKABLE void syncProfile(const QString& id);
    // Ends with exportFinished(id, saved).
    Q_INVOKABLE void exportFile(const QString& id);
    Q_INVOKABLE void deleteProfile(const QString& id);
    Q_INVOKABLE void saveOrder(const QVariantList& ids);

signals:
    void changed();
    void busyChanged();
    void exportFinished(const QString& id, bool saved);

private:
    void attach();
    void refresh();
    std::optional<Profile> find(const QString& id) const;

    ProviderContainer* m_container = nullptr;
    std::unique_ptr<ProfilesPageController> m_controller;
    std::vector<Subscription> m_subscriptions;
    std::vector<Subscription> m_updatingSubscriptions;
    std::vector<Profile> m_stored;
    QVariantList m_profiles;
    QVariant m_currentProfileId;
    int m_columns = 1;
    bool m_loading = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The edit form of one profile for QML, opened by setting `profileId`.
class EditProfileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY openedChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY openedChanged)
    Q_PROPERTY(bool hasUrl READ hasUrl NOTIFY openedChanged)
    Q_PROPERTY(QString editorTitle READ editorTitle NOTIFY openedChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY fieldsChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY fieldsChanged)
    Q_PROPERTY(bool autoUpdate READ autoUpdate WRITE setAutoUpdate NOTIFY fieldsChanged)
    Q_PROPERTY(QString intervalText READ intervalText WRITE setIntervalText NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasFileInfo READ hasFileInfo NOTIFY fileChanged)
    Q_PROPERTY(double fileSize READ fileSize NOTIFY fileChanged)
    Q_PROPERTY(double fileModified READ fileModified NOTIFY fileChanged)
    Q_PROPERTY(bool hasPendingContent READ hasPendingContent NOTIFY fileChanged)
    Q_PROPERTY(QVariant cachedText READ cachedText NOTIFY fileChanged)
    Q_PROPERTY(bool asksToDisableAutoUpdate READ asksToDisableAutoUpdate NOTIFY fileChanged)

public:
    explicit EditProfileModel(QObject* parent = nullptr);
    ~EditProfileModel() override;

    QString profileId() const { return m_profileId; }
    void setProfileId(const QString& id);
    bool ready() const { return m_controller != nullptr; }
    bool hasUrl() const { return m_controller && m_controller->hasUrl(); }
    QString editorTitle() const;
    QString label() const;
    void setLabel(const QString& text);
    QString url() const;
    void setUrl(const QString& text);
    bool autoUpdate() const { return m_controller && m_controller->autoUpdate; }
    void setAutoUpdate(bool on);
    QString intervalText() const;
    void setIntervalText(const QString& text);
    bool hasFileInfo() const { return m_controller && m_controller->fileInfo(); }
    double fileSize() const;
    double fileModified() const;
    bool hasPendingContent() const { return m_controller && m_controller->pendingContent(); }
    QVariant cachedText() const;
    bool asksToDisableAutoUpdate() const { return m_controller && m_controller->asksToDisableAutoUpdate(); }

    // The editor's text, or null when the file is gone or not UTF-8 (the reason is shown).
    Q_INVOKABLE QVariant editorText();
    // Ends with editorVerdict(message); empty: accepted.
    Q_INVOKABLE void validateEditorText(const QString& text);
    Q_INVOKABLE void acceptEditorText(const QString& text);
    // Ends with uploadFinished(picked).
    Q_INVOKABLE void upload();
    // Ends with saveFinished(closes, rejection).
    Q_INVOKABLE void save(bool disableAutoUpdate);
    // The form has closed: the current profile is applied again.
    Q_INVOKABLE void close();

signals:
    void openedChanged();
    void fieldsChanged();
    void fileChanged();
    void editorVerdict(const QString& message);
    void uploadFinished(bool picked);
    void saveFinished(bool closes, const QString& rejection);

private:
    QString m_profileId;
    std::unique_ptr<EditProfileController> m_controller;
};

// The preview of one profile: `content` is null until the generated configuration arrives, asked
// once after the first frame (start()). A text that arrives after the page went is dropped.
class PreviewProfileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId MEMBER m_profileId)
    Q_PROPERTY(QVariant content READ content NOTIFY contentChanged)

public:
    explicit PreviewProfileModel(QObject* parent = nullptr);
    ~PreviewProfileModel() override;

    QVariant content() const { return m_content; }
    Q_INVOKABLE void start();

signals:
    void contentChanged();

private:
    QString m_profileId;
    QVariant m_content;
    bool m_started = false;
};

} // namespace quenzit
