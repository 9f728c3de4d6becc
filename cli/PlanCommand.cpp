#include "Commands.h"

#include <cstdio>

namespace skerra::cli {

int runPlan(const std::vector<std::string>&) {
    std::fputs("skerra-cli: plan is not built yet\n", stderr);
    return 2;
}

} // namespace skerra::cli
