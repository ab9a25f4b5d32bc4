// The end of the program as a value thrown from wherever it is decided (a key that can never
// come, a break, Quit): unwinding closes every open file complete on the way out.
#pragma once

namespace codon {

struct ProgramEnd {
    int exitStatus = 0;
};

}  // namespace codon
