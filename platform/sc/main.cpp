// Stand-in for the service tool's query. The service's state is the first word of the file named
// by QUENZIT_SC_STATE: "running", "stopped", or anything else (or no file) for a service that is
// not installed. Each query adds a line to the file named by QUENZIT_SC_LOG, if set. Output and
// exit codes follow the real tool's shape.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kServiceMissing = 1060;

std::string readState()
{
    const char* file = std::getenv("QUENZIT_SC_STATE");
    if (!file)
        return {};
    std::ifstream in(file);
    std::string state;
    in >> state;
    return state;
}

void printService(const std::string& name, int code, const char* state)
{
    std::printf("\nSERVICE_NAME: %s \n", name.c_str());
    std::printf("        TYPE               : 10  WIN32_OWN_PROCESS  \n");
    std::printf("        STATE              : %d  %s \n", code, state);
    std::printf("        WIN32_EXIT_CODE    : 0  (0x0)\n");
    std::printf("        SERVICE_EXIT_CODE  : 0  (0x0)\n");
    std::printf("        CHECKPOINT         : 0x0\n");
    std::printf("        WAIT_HINT          : 0x0\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "query") {
        std::printf("DESCRIPTION:\n        SC is a command line program used for communicating with the\n"
                    "        Service Control Manager and services.\n");
        return 1;
    }
    if (const char* log = std::getenv("QUENZIT_SC_LOG"))
        std::ofstream(log, std::ios::app) << "query " << argv[2] << "\n";
    const std::string name = argv[2];
    const std::string state = name == "quenzitHelperService" ? readState() : std::string();
    if (state == "running") {
        printService(name, 4, "RUNNING");
        return 0;
    }
    if (state == "stopped") {
        printService(name, 1, "STOPPED");
        return 0;
    }
    std::printf("[SC] EnumQueryServicesStatus:OpenService FAILED %d:\n\n"
                "The specified service does not exist as an installed service.\n\n",
        kServiceMissing);
    return kServiceMissing;
}
