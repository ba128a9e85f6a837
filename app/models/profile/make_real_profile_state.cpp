/*
 * Prints the input of the configuration task for diagnostics, field by field, with the controller
 * secret masked.
 */
#include "models/profile/make_real_profile_state.h"

#include "models/record/record_text.h"

namespace quenzit {

std::string toString(const MakeRealProfileState& s)
{
    using namespace record_text;
    // The secret appears as "<set>" when there is one and as empty text otherwise, which shows its
    // presence without its value. Keep that mask when fields are added.
    return recordText("MakeRealProfileState", field("homePath", s.homePath),
        field("profilesPath", s.profilesPath), field("profileId", s.profileId),
        field("rawConfig", s.rawConfig), field("realPatchConfig", s.realPatchConfig),
        field("overrideDns", s.overrideDns), field("appendSystemDns", s.appendSystemDns),
        field("proxyGroups", s.proxyGroups), field("rules", s.rules), field("addedRules", s.addedRules),
        field("defaultUA", s.defaultUA),
        field("externalControllerSecret", std::string(s.externalControllerSecret.empty() ? "" : "<set>")));
}

} // namespace quenzit
