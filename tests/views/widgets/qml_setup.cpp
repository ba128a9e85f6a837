// Qt Quick Test of the shared widgets, with the app's fonts installed as the app installs them.
#include "qml_test_setup.h"
#include "views/widgets/font_families.h"

#include <memory>

namespace {

class WidgetsSetup final : public quenzit::test::QmlTestSetup {
public:
    void applicationAvailable() override { quenzit::installFontFamilies(); }
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<WidgetsSetup>();
}
