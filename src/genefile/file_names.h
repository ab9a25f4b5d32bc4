// The rule that turns the program's argument text into a DNA file name and a gene name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace codon {

struct FileNames {
    std::string fileName;
    std::string geneName;
};

// The argument text after the program name: the arguments joined by single spaces, leading
// half-width spaces removed, ASCII a-z upper-cased (never the second byte of a double-byte
// character). The arguments are Shift-JIS.
std::string makeCommandText(const std::vector<std::string>& arguments);

// Empty text -> "NUKL.DNA"; no "." -> text + ".DNA"; gene name = the part before the first ".".
FileNames deriveFileNames(std::string_view commandText);

}  // namespace codon
