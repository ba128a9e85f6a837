#pragma once

#include "core/kernel/core_log.h"
#include "models/profile/make_real_profile_state.h"
#include "models/record/value_tuple.h"

#include <QCoro/QCoroTask>

#include <stdexcept>
#include <string>
#include <vector>

namespace quenzit {

// A profile's parsed configuration, or an override script's result, of a shape the generation
// cannot work with (a "tun" that is a list, rules that are not texts, ...).
class ConfigTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kernel configuration text and its MD5 (32 lower-case hexadecimal characters).
using ProfileText = VM2<std::string, std::string>;

// What the merge gives besides the mapping: the warnings it has for the app log. The merge runs
// on a worker, so the caller writes them.
struct MergeNotes {
    std::vector<std::string> warnings;
};

// Lays the settings and the override data over the parsed configuration. Keys keep their place,
// new keys follow in the order of the steps, and no key is removed. Every provider file stays
// inside "<profiles>/providers/<profile id>/". Throws ConfigTypeError for a configuration of an
// unexpected shape and RuleTextError for a profile rule the MATCH search cannot read.
Json mergeRealProfile(MakeRealProfileState state, MergeNotes& notes);

// The merge, its YAML text and the digest of the text.
ProfileText buildRealProfile(MakeRealProfileState state, MergeNotes& notes);

// buildRealProfile on a worker thread with the state moved in; the warnings are logged on the
// calling thread, which must run a Qt event loop. Errors reach the caller unchanged.
QCoro::Task<ProfileText> makeRealProfileTask(MakeRealProfileState state, CoreLogSink log = consoleCoreLog());

} // namespace quenzit
