// Placeholder until the render command lands.
#include <cstdio>

#include "app/commands.h"

namespace codon {
int runRenderCommand(const Arguments&) {
    std::fprintf(stderr, "codon-garden: the render command is not built yet\n");
    return 2;
}
}  // namespace codon
