// The program's Japanese failure messages in plain English, for a front-end to show beside the
// emulated screen to a person who may not read the screen's language.
#pragma once

#include <string>
#include <string_view>

namespace codon {

// "no such file" for "ファイルが見つかりません(ERR=53)", and so on for every failure message
// the program shows; empty for a text that is none of them.
std::string failureInEnglish(std::string_view shiftJisMessage);

}  // namespace codon
