// Placeholder until the plot command lands.
#include <cstdio>

#include "app/commands.h"

namespace codon {
int runPlotCommand(const Arguments&) {
    std::fprintf(stderr, "codon-garden: the plot command is not built yet\n");
    return 2;
}
}  // namespace codon
