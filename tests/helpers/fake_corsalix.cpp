// Test helper standing in for the reception manager: writes how it was
// started (its arguments, then its root) to corsalix-started.txt in the root
// and ends.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* root = std::getenv("VELMORA_WQ_ROOT");
    if (!root)
        return 2;
    const std::string path = std::string(root) + "/corsalix-started.txt";
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f)
        return 1;
    std::fprintf(f, "args %d\n", argc - 1);
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "arg %s\n", argv[i]);
    std::fprintf(f, "root %s\n", root);
    std::fclose(f);
    return 0;
}
