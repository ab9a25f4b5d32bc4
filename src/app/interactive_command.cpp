// Placeholder until the interactive command lands.
#include <cstdio>

#include "app/commands.h"

namespace codon {
int runInteractiveCommand(const Arguments&) {
    std::fprintf(stderr, "codon-garden: the interactive command is not built yet\n");
    return 2;
}
}  // namespace codon
