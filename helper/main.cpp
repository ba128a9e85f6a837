/*
 * Hands the command line and the compiled-in kernel digest to the service host and exits with its
 * result.
 */
#include "service/windows/service_host.h"

#include "quenzit/kernel_digest.h"

int main(int argc, char** argv)
{
    return quenzit::helper::makeServiceHost(argc, argv, QUENZIT_KERNEL_DIGEST)->run();
}
