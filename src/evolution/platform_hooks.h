// The small hooks through which the program reaches the host: the bell, failure reports and the
// end of the program.
#pragma once

#include <string>
#include <string_view>

#include "machine/program_end.h"

namespace codon {

class Bell {
public:
    virtual ~Bell() = default;
    // Sounds the bell once, after any sound still playing has ended.
    virtual void ringBell() = 0;
};

class FailureHook {
public:
    virtual ~FailureHook() = default;
    // Shows a Shift-JIS failure message (a line end, the message, a line end) wherever the host
    // reports it. The caller then ends the program.
    virtual void reportFailure(std::string_view shiftJisMessage) = 0;
};

}  // namespace codon
