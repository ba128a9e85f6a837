// Preloaded into wine for one case of the evaluator's wine test: a library whose teardown takes
// 1.5 s, as any library's may on a crowded machine. Wine's server counts a process ended once its
// Windows side has, and kills one still going half a second later: a program that ends through its
// libraries' teardown would have its complete answer end in a SIGKILL.
#include <unistd.h>

namespace {

__attribute__((destructor)) void slowTeardown()
{
    ::usleep(1'500'000);
}

} // namespace
