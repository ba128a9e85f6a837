#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <string>

namespace quenzit {

class CoreController;

// Asks the kernel to delete a file or directory, then checks the path: what is still there
// (the kernel was not reachable, which it answers like a success) is deleted here. Answers the
// kernel's error text, or a text naming the path when even then it remains; empty once it is gone.
QCoro::Task<std::string> deleteThroughKernel(CoreController& controller, QString path);

// Deletes a file or directory here, without asking the kernel (none is up to take it). Answers a
// text naming the path when it remains; empty once it is gone.
std::string deleteHere(const QString& path);

// Whether anything (a link included, not followed) is at the path.
bool pathPresent(const QString& path);

} // namespace quenzit
