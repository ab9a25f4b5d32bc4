// What a finished run leaves for the user to look at: the text screen as UTF-8 lines and the
// composed screen as a PNG.
#pragma once

#include <filesystem>
#include <string>

namespace codon {

class TextScreen;
class GraphicsPlane;

// The 25 rows in UTF-8, each with its trailing blanks removed and ended by a line feed.
std::string textDump(const TextScreen& screen);

// Throws std::runtime_error naming the file.
void writeTextDump(const std::filesystem::path& path, const TextScreen& screen);

// The visible page under the text layer, blinking cells lit. Throws std::runtime_error.
void writeScreenshot(const std::filesystem::path& path, const TextScreen& screen,
                     const GraphicsPlane& plane);

}  // namespace codon
