// Lets test failures name a failure code by its error number instead of dumping its bytes.
#pragma once

#include <ostream>

#include "genefile/file_failure.h"

namespace codon {

inline void PrintTo(FailureCode code, std::ostream* out) { *out << "ERR=" << static_cast<int>(code); }

}  // namespace codon
