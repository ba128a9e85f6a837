#pragma once

#include <QQmlContext>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <utility>

namespace quenzit::test {

// What one Qt Quick test program adds to the shared runner (qml_test_main.cpp): the objects,
// types and servers its QML files reach. It is made before the application object and destroyed
// after it, as the runner's own set-up object is, so a fixture it keeps may outlive every engine.
class QmlTestSetup {
public:
    virtual ~QmlTestSetup() = default;

    // Once, as soon as the application object exists.
    virtual void applicationAvailable() { }
    // For the engine of each QML file, once the app's module can be imported in it.
    virtual void qmlEngineAvailable(QQmlEngine& engine) { (void)engine; }
    // Once, after the last test of the program.
    virtual void cleanupTestCase() { }
};

// The program's set-up: defined by the SETUP sources of quenzit_add_qml_test, and by the runner
// itself (a set-up that adds nothing) for a program without any.
std::unique_ptr<QmlTestSetup> makeQmlTestSetup();

// The usual set-up: one fixture object, made for the first engine and kept for the program, that
// every QML file reaches under one name.
template <typename Fixture> class ContextFixtureSetup final : public QmlTestSetup {
public:
    explicit ContextFixtureSetup(QString name)
        : name_(std::move(name))
    { }

    void qmlEngineAvailable(QQmlEngine& engine) override
    {
        if (!fixture_)
            fixture_ = std::make_unique<Fixture>();
        engine.rootContext()->setContextProperty(name_, fixture_.get());
    }

private:
    QString name_;
    std::unique_ptr<Fixture> fixture_;
};

} // namespace quenzit::test
