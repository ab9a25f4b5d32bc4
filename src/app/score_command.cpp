// Placeholder until the score command lands.
#include <cstdio>

#include "app/commands.h"

namespace codon {
int runScoreCommand(const Arguments&) {
    std::fprintf(stderr, "codon-garden: the score command is not built yet\n");
    return 2;
}
}  // namespace codon
