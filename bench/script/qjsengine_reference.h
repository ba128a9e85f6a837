#pragma once

#include <QJSEngine>
#include <QJSValue>

#include <optional>
#include <string>
#include <string_view>

namespace quenzit::bench {

// The engine override scripts ran in before the evaluator had QuickJS: Qt's QJSEngine, inside this
// process. Kept here only as the reference the evaluator's cost is measured against. Needs a
// QCoreApplication; runs on the thread that made it.
class QJSEngineReference {
public:
    QJSEngineReference();

    // The JSON text of the object the script's `main` returns for the configuration (JSON text),
    // read back with the engine's own JSON.stringify; nothing when it throws or returns anything
    // else.
    std::optional<std::string> run(std::string_view script, std::string_view configJson);

private:
    QJSEngine engine_;
    QJSValue run_;
};

} // namespace quenzit::bench
