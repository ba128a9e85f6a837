// A small stand-in kernel for the helper's tests. It records its arguments, copies a prepared file
// to its standard error, and then waits to be killed (at most a minute, so a failed test leaves
// nothing behind for long).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("FAKE_KERNEL_RECORD")) {
        // One argument per line, length first, so spaces, quotes and backslashes stay visible.
        const std::string tmp = std::string(record) + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary);
#ifdef FAKE_KERNEL_FOREIGN
            out << "foreign " << ::getpid() << '\n';
#else
            out << "pid " << ::getpid() << '\n';
#endif
            for (int i = 1; i < argc; ++i)
                out << std::string(argv[i]).size() << ':' << argv[i] << '\n';
        }
        std::rename(tmp.c_str(), record);
    }
    if (const char* errors = std::getenv("FAKE_KERNEL_STDERR")) {
        std::ifstream in(errors, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        std::fflush(stderr);
    }
    if (std::getenv("FAKE_KERNEL_EXIT"))
        return 0;
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
