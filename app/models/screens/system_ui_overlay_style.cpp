/*
 * Prints the four optional system bar settings as text. The names are written out by hand, so a
 * member added to the struct stays out of the text until it is listed here.
 */
#include "models/screens/system_ui_overlay_style.h"

#include "models/record/record_text.h"

namespace quenzit {

std::string toString(const SystemUiOverlayStyle& style)
{
    using namespace record_text;
    return recordText("SystemUiOverlayStyle", field("statusBarColor", style.statusBarColor),
        field("statusBarIconBrightness", style.statusBarIconBrightness),
        field("systemNavigationBarColor", style.systemNavigationBarColor),
        field("systemNavigationBarIconBrightness", style.systemNavigationBarIconBrightness));
}

} // namespace quenzit
