/*
 * Builds one static QCoreApplication unless the process already has an instance.
 */
#include "qt_app.h"

#include <QCoreApplication>

namespace quenzit::test {

void ensureQtApp()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps a reference to argc, so it and argv must live as long as app.
    static int argc = 1;
    static char name[] = "models_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

} // namespace quenzit::test
