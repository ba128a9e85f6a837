#pragma once

#include <memory>

class QQmlEngine;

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

} // namespace quenzit::test
