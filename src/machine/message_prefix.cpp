// The prefix of standard error's lines, set once the command line names a command.
#include "machine/message_prefix.h"

namespace codon {

namespace {
std::string& prefix() {
    static std::string text = "codon-garden";
    return text;
}
}  // namespace

void setCommandName(std::string_view command) {
    prefix() = command.empty() ? std::string("codon-garden") : "codon-garden " + std::string(command);
}

const std::string& messagePrefix() { return prefix(); }

}  // namespace codon
