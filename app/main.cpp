// critter-run: the game's executable. For now it boots an empty scene headless and prints its frames.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool quiet = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quiet") == 0) quiet = true;
    for (int frame = 1; frame <= 3; ++frame)
        if (!quiet) std::printf("frame %d\n", frame);
    return 0;
}
