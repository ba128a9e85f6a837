#include "service/windows/service_host.h"

int main(int argc, char** argv)
{
    return quenzit::helper::makeServiceHost(argc, argv)->run();
}
