#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace quenzit {

class ContainerHandle;
class ProviderContainer;
namespace db {
class Database;
}

// The override screens' fixture for the gallery: a state container over a database in a
// temporary home with one profile per mode, added, global (one switched off) and custom rules,
// two scripts, and a kernel source that answers every profile with the same parsed
// configuration (proxies, groups, rules, a proxy and a rule provider, a sub-rule).
class GalleryOverride : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* handle READ handle CONSTANT)
    Q_PROPERTY(QString home READ home CONSTANT)
    Q_PROPERTY(QString standardProfile READ standardProfile CONSTANT)
    Q_PROPERTY(QString scriptProfile READ scriptProfile CONSTANT)
    Q_PROPERTY(QString customEmptyProfile READ customEmptyProfile CONSTANT)
    Q_PROPERTY(QString customProfile READ customProfile CONSTANT)
    Q_PROPERTY(QString proxyGroupsProfile READ proxyGroupsProfile CONSTANT)
    Q_PROPERTY(QString customRulesProfile READ customRulesProfile CONSTANT)

public:
    GalleryOverride();
    ~GalleryOverride() override;

    QObject* handle() const;
    QString home() const { return m_dir.path(); }
    QString standardProfile() const { return QStringLiteral("101"); }
    QString scriptProfile() const { return QStringLiteral("102"); }
    QString customEmptyProfile() const { return QStringLiteral("103"); }
    QString customProfile() const { return QStringLiteral("104"); }
    // A custom profile with several custom groups, one of them naming a proxy that is gone.
    QString proxyGroupsProfile() const { return QStringLiteral("105"); }
    // Custom mode with four custom rules (one invalid) and no custom groups.
    QString customRulesProfile() const { return QStringLiteral("106"); }

    // The global rules and scripts of the fixture, or none (the empty screens).
    Q_INVOKABLE void fillGlobalRules(bool filled);
    Q_INVOKABLE void fillScripts(bool filled);
    // Icon records in the database and an icon cache whose every download is one small SVG
    // picture, for the icon page.
    Q_INVOKABLE void useIconFixture();

private:
    void fillProxyGroupsProfile();
    void fillCustomRulesProfile();

    struct Kernel;
    QTemporaryDir m_dir;
    std::unique_ptr<Kernel> m_kernel;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<ContainerHandle> m_handle;
    struct Kept;
    std::unique_ptr<Kept> m_kept;
    struct Icons;
    std::unique_ptr<Icons> m_icons;
};

} // namespace quenzit
