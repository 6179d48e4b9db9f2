// Feeds every file of the folders given to the target's checks, in name order: the seeds and the
// inputs that once broke a reader, replayed by the ordinary test build. A folder that does not
// exist holds nothing yet.
#include <cstdio>
#include <string>

#include "support/FuzzSupport.h"

int main(int argc, char** argv) {
    using namespace dorvane::fuzz;
    int replayed = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string dir = argv[a];
        for (const std::string& name : NamesIn(dir)) {
            if (name[0] == '.') continue;
            std::printf("%s/%s\n", dir.c_str(), name.c_str());
            std::fflush(stdout);
            CheckOne(ReadFile(dir + "/" + name));
            ++replayed;
        }
    }
    std::printf("%d inputs hold\n", replayed);
    return replayed > 0 ? 0 : 1;
}
