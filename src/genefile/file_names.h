// The rule that turns the program's argument text into a DNA file name and a gene name, and the
// way such a name is found on the host's file system.
#pragma once

#include <filesystem>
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

// Empty text -> "NUKL.DNA"; no "." in the own name (the part after the last "/") -> text +
// ".DNA"; gene name = the folder part followed by the own name's part before its first ".".
// Leading half-width and full-width spaces are removed first. "../POOL/NUKL.DNA" gives the gene
// name "../POOL/NUKL"; a name without "/" follows the rule as written for a bare file name.
FileNames deriveFileNames(std::string_view commandText);

// Where the own name of a Shift-JIS name begins: after its last "/", or at 0.
std::size_t ownNameStart(std::string_view name);
// The part of a name (a gene's, a file's) after its last "/": what files named after a gene use.
std::string_view ownName(std::string_view name);

// The host path of a Shift-JIS file name: converted to UTF-8, with any byte that does not
// convert kept as it is, so that no name is refused here.
std::filesystem::path hostPath(std::string_view shiftJisName);

// The path itself when it exists; otherwise the file in the same folder whose name differs from
// it only in ASCII case (the first in sorted order when there are several), each folder of the
// path found the same way, or the path unchanged when there is none. Upper-cased names thus find their files on a case-sensitive
// file system.
std::filesystem::path findIgnoringCase(const std::filesystem::path& path);

}  // namespace codon
