// What a finished run leaves for the user to look at: the text screen as UTF-8 lines and the
// composed screen as a PNG.
#pragma once

#include <filesystem>
#include <string>

namespace codon {

class TextScreen;
class GraphicsPlane;

// The 25 rows in UTF-8, each with its trailing blanks removed and ended by a line feed. A cell
// holding a control byte (a DNA or a name may hold a CR or LF) shows its control picture, one
// character, as the window shows a box there: the dump keeps its 25 lines and its columns.
std::string textDump(const TextScreen& screen);

// Whole or not at all (writeFileWhole). Throws std::runtime_error naming the file.
void writeTextDump(const std::filesystem::path& path, const TextScreen& screen);

// The visible page under the text layer, blinking cells lit. Throws std::runtime_error.
void writeScreenshot(const std::filesystem::path& path, const TextScreen& screen,
                     const GraphicsPlane& plane);

}  // namespace codon
