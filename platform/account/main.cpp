// The fake account service as a program, for `./dev run` and for tests that need it out of
// process. Listens on 127.0.0.1 (a free port unless --port is given) and prints, one per line:
//   QUENZIT_ACCOUNT_PORT=<port>
//   QUENZIT_CONFIG_URLS=<address of the bootstrap document>
//   QUENZIT_CONFIG_PRIVATE_KEY=<Base64 of this run's throwaway key>
// Options: --port <n>, --config-form plain|base64|sealed|wrapped (default wrapped).
// Scripted through its "/__fake/..." routes (see fake_account_service.cpp).
#include "fake_account_service.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    quenzit::account::FakeAccountService service;
    quint16 port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--port" && i + 1 < argc) {
            port = static_cast<quint16>(std::strtoul(argv[++i], nullptr, 10));
        } else if (argument == "--config-form" && i + 1 < argc) {
            const auto form = quenzit::account::configFormFromName(argv[++i]);
            if (!form) {
                std::fprintf(stderr, "unknown config form: %s\n", argv[i]);
                return 2;
            }
            service.setConfigForm(*form);
        } else {
            std::fprintf(
                stderr, "usage: %s [--port <n>] [--config-form plain|base64|sealed|wrapped]\n", argv[0]);
            return 2;
        }
    }
    if (!service.listen(port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", static_cast<unsigned>(port));
        return 1;
    }
    std::printf("QUENZIT_ACCOUNT_PORT=%u\n", static_cast<unsigned>(service.port()));
    std::printf("QUENZIT_CONFIG_URLS=%s\n", service.configUrl().c_str());
    std::printf("QUENZIT_CONFIG_PRIVATE_KEY=%s\n", service.privateKey().c_str());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
