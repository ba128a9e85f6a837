/*
 * Prints the tray value as text, with the fields listed by hand in declaration order. The
 * defaulted equality picks up a new member by itself, but this list has to be extended along with
 * the struct.
 */
#include "models/runtime/tray_state.h"

#include "models/record/record_text.h"

namespace quenzit {

std::string toString(const TrayState& s)
{
    using namespace record_text;
    return recordText("TrayState", field("mode", s.mode), field("port", s.port),
        field("autoLaunch", s.autoLaunch), field("systemProxy", s.systemProxy),
        field("tunEnable", s.tunEnable), field("isStart", s.isStart), field("connected", s.connected),
        field("locale", s.locale), field("brightness", s.brightness), field("groups", s.groups),
        field("selectedMap", s.selectedMap), field("showTrayTitle", s.showTrayTitle));
}

} // namespace quenzit
