// Where a command's picture or text goes: the named file, or standard output for "-".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace codon {

struct RgbImage;
struct RgbaImage;
class RecordLogReader;
struct SheetPlan;

// Where an output would take the place of an input the command reads (the gene, the log), the
// message that refuses it before anything is written; nothing when they are apart. "-" is
// standard output and clashes with nothing.
std::optional<std::string> outputReplacesInput(const std::string& output, const std::string& input,
                                               const std::string& what);

// Where name is "-" and standard output is a terminal, the message that refuses to write a
// picture (what: "PNG", "film") there, as other tools refuse to pour binary onto a terminal;
// nothing otherwise.
std::optional<std::string> binaryToTerminal(const std::string& name, const std::string& what);

// Writes a PNG to the file, or to standard output when name is "-". Throws std::runtime_error
// naming where it failed.
void writeOutputPng(const std::string& name, const RgbImage& image);
void writeOutputPng(const std::string& name, const RgbaImage& image);

// Writes the contact sheet of the plan, row by row, to the file or to standard output.
void writeOutputContactSheet(RecordLogReader& reader, const SheetPlan& plan, const std::string& name);

// Writes bytes to the file (through the program's file messages, FileFailure) or to standard
// output when name is "-" (std::runtime_error when it cannot take them).
void writeOutputBytes(const std::string& name, std::string_view bytes);

}  // namespace codon
