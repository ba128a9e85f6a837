#pragma once

#include "quenzit/script_protocol.h"

#include <QJSEngine>
#include <QJSValue>

#include <string>
#include <string_view>
#include <utility>

namespace quenzit {

// A JavaScript engine of its own for one override script: the script must define a function
// `main`, which is called with the configuration as an object and returns the configuration to
// use. The result is read back through the engine's own JSON.stringify, so key order is kept and
// whole numbers stay integers. Needs a QCoreApplication; runs on the thread that made it.
class ScriptEngine {
public:
    ScriptEngine();

    // The outcome of the script over the configuration (JSON text): an object's JSON text, the
    // text of an exception, or what `main` returned instead of a plain object (undefined, null, a
    // primitive, an array, a function, a promise).
    std::pair<script_protocol::AnswerKind, std::string> run(
        std::string_view script, std::string_view configJson);

private:
    QJSEngine engine_;
    QJSValue run_;
};

} // namespace quenzit
