/*
 * Prints a setup state as one text record, listing the fields by hand in declaration order; a
 * field added to the struct does not show until it is added here too.
 */
#include "models/profile/setup_state.h"

#include "models/record/record_text.h"

namespace quenzit {

std::string toString(const SetupState& s)
{
    using namespace record_text;
    return recordText("SetupState", field("profileId", s.profileId),
        field("profileLastUpdateDate", s.profileLastUpdateDate), field("overwriteType", s.overwriteType),
        field("rules", s.rules), field("proxyGroups", s.proxyGroups), field("addedRules", s.addedRules),
        field("script", s.script), field("overrideDns", s.overrideDns), field("dns", s.dns));
}

} // namespace quenzit
