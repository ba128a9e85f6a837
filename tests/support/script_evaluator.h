#pragma once

#include "common/files/app_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quenzit::testkit {

// Puts the built override-script evaluator (QUENZIT_TEST_EVALUATOR_PATH, which the test program
// defines) where the client looks for it: beside the executable of the test's paths.
inline bool placeScriptEvaluator(const AppPath& paths)
{
    const QString place = paths.scriptEvaluatorPath();
    QDir().mkpath(QFileInfo(place).absolutePath());
    return QFile::exists(place) || QFile::link(QStringLiteral(QUENZIT_TEST_EVALUATOR_PATH), place);
}

} // namespace quenzit::testkit
