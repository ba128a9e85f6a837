#pragma once

#include "core/override/profile_bound_controller.h"
#include "models/profile/proxy_group.h"

#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

class ProxyGroups;

// What saving a custom proxy group from its editor came to.
enum class ProxyGroupSaveOutcome { saved, nameEmpty, nameDuplicate };

// Stores the group under edit in its profile's list: an empty name is refused (a name of blanks
// is kept as typed), a new group (id -1) gets a fresh id first, and a name another group of the
// profile bears is refused by the list. Nothing is stored unless the answer is `saved`.
ProxyGroupSaveOutcome saveEditedProxyGroup(ProxyGroups& groups, ProxyGroup group);

// A count typed into a digits-only field: none when the text is empty, holds anything but
// digits, or is too large for a 64-bit integer.
std::optional<std::int64_t> typedCount(std::string_view text);

// The group a new entry starts from: id -1, no name, Selector, nothing else set.
ProxyGroup newEditedProxyGroup();

// The logic of the proxy group editor sheet. The group under edit lives in the sheet's editor
// scope; the sheet hands it here as `current` (the scope's exact JSON text) and stores what the
// `with...` calls answer back into the scope, so every page of the sheet sees one value.
//
//   takeOrigin()                 the group as opened, taken once (after the first frame); every
//                                later call keeps the first
//   changed                      the current group differs from it in any field (leaving asks)
//   fields                       the form's display values (texts, decimal numbers, flags, counts)
//   proxiesValid, providersValid the member rows' marks, following the profile's configuration
//   withText(field, text)        name, filter, excludeFilter, excludeType, expectedStatus, url,
//                                icon: the text as typed, an empty one included
//   withCount(field, text)       maxFailedTimes, interval: typedCount of the text
//   countText(text)              what a typed count is stored as, in decimal ("" for none)
//   withFlag(field, on)          hidden, disableUDP, lazy
//   withType(name)               a GroupType name
//   save()                       "" when stored, else the message key (proxyGroupNameEmpty,
//                                proxyGroupNameDuplicate), or "unavailable" without a profile
//   deleteOrigin()               removes the group that was opened, by its id
class ProxyGroupEditController : public ProfileBoundController {
    Q_OBJECT
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool originTaken READ originTaken NOTIFY originChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY currentChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
    Q_PROPERTY(QVariantMap fields READ fields NOTIFY currentChanged)
    Q_PROPERTY(bool proxiesValid READ proxiesValid NOTIFY validityChanged)
    Q_PROPERTY(bool providersValid READ providersValid NOTIFY validityChanged)
    Q_PROPERTY(QStringList typeNames READ typeNames CONSTANT)

public:
    explicit ProxyGroupEditController(QObject* parent = nullptr);
    ~ProxyGroupEditController() override;

    QString current() const { return m_currentText; }
    // A text that is not a group leaves the current group as it was.
    void setCurrent(const QString& json);

    bool originTaken() const { return m_origin.has_value(); }
    bool isNew() const { return m_current.id == -1; }
    bool changed() const { return m_origin && *m_origin != m_current; }
    QVariantMap fields() const;
    bool proxiesValid() const { return m_proxiesValid; }
    bool providersValid() const { return m_providersValid; }
    QStringList typeNames() const;

    const ProxyGroup& currentGroup() const { return m_current; }

    Q_INVOKABLE void takeOrigin();
    Q_INVOKABLE QString withText(const QString& field, const QString& text) const;
    Q_INVOKABLE QString withCount(const QString& field, const QString& text) const;
    // The decimal text of the count a typed text stands for; "" when it stands for none.
    Q_INVOKABLE QString countText(const QString& text) const;
    Q_INVOKABLE QString withFlag(const QString& field, bool on) const;
    Q_INVOKABLE QString withType(const QString& name) const;
    Q_INVOKABLE QString save();
    Q_INVOKABLE bool deleteOrigin();

signals:
    void currentChanged();
    void originChanged();
    void changedChanged();
    void validityChanged();

protected:
    void attachTo(ProviderContainer* container, std::optional<std::int64_t> profile) override;

private:
    void updateValidity();
    void setCurrentGroup(ProxyGroup group);

    QString m_currentText;
    ProxyGroup m_current = newEditedProxyGroup();
    std::optional<ProxyGroup> m_origin;
    bool m_proxiesValid = true;
    bool m_providersValid = true;
    struct Attached;
    std::unique_ptr<Attached> m_attached;
};

} // namespace quenzit
