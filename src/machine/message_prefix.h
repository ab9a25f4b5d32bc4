// What every line the program writes to standard error begins with: "codon-garden", and the
// command's name when a command runs ("codon-garden render"), so that a line read among others
// says which program and which command it comes from.
#pragma once

#include <string>
#include <string_view>

namespace codon {

// Called once the command is known, before anything is said; empty for the interactive program.
void setCommandName(std::string_view command);
// "codon-garden" or "codon-garden COMMAND", without the colon.
const std::string& messagePrefix();

}  // namespace codon
