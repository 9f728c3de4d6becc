#include "Commands.h"

#include <cstdio>

namespace skerra::cli {

int runReplay(const std::vector<std::string>&) {
    std::fputs("skerra-cli: replay is not built yet\n", stderr);
    return 2;
}

} // namespace skerra::cli
