// Stand-in for the kernel executable: started with the pipe name as its only argument.
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <pipe name>\n", argc > 0 ? argv[0] : "quenzitCore");
        return 2;
    }
    return 0;
}
