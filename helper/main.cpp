#include "quenzit/kernel_digest.h"

#include <cstdio>

int main()
{
    std::printf("%s\n", QUENZIT_KERNEL_DIGEST);
    return 0;
}
