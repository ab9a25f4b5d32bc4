// Placeholder until the evolve command lands.
#include <cstdio>

#include "app/commands.h"

namespace codon {
int runEvolveCommand(const Arguments&) {
    std::fprintf(stderr, "codon-garden: the evolve command is not built yet\n");
    return 2;
}
}  // namespace codon
