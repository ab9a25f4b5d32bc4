// Writing a command's result to a file or to standard output.
#include "app/output_file.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "app/command_arguments.h"
#include "machine/interrupt.h"
#include "genefile/file_bytes.h"
#include "genefile/file_replacement.h"
#include "pictures/contact_sheet.h"
#include "pictures/png_rows.h"
#include "display/screen_image.h"

namespace codon {

namespace {

// A reader that has gone away, or a full disk behind a redirection, is a failure of the command;
// a write that a signal cut short ends it as the signal asks.
void flushStandardOutput() {
    // The second test catches an error left on the stream by an earlier write, even when this
    // flush has nothing more to send and succeeds.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        throwIfInterrupted();
        throw std::runtime_error("standard output: cannot write");
    }
}

}  // namespace

// The test for "-" comes first, so standard output is never compared with the input as a file
// name. With what as "gene" and both names g.txt, the text begins "g.txt is the gene being read".
std::optional<std::string> outputReplacesInput(const std::string& output, const std::string& input,
                                               const std::string& what) {
    if (output == standardStream || !sameFile(output, input)) return std::nullopt;
    return output + " is the " + what +
           " being read; writing there would replace it (nothing "
           "was written)";
}

// Only a name of "-" with a terminal behind descriptor 1 yields a message; a pipe or a redirected
// file makes isatty return 0, and the result is empty.
std::optional<std::string> binaryToTerminal(const std::string& name, const std::string& what) {
    if (name != standardStream || ::isatty(STDOUT_FILENO) != 1) return std::nullopt;
    return "standard output is a terminal: a " + what +
           " is not written to it (nothing was "
           "written); name a file, or send - through a pipe or into a file";
}

namespace {

// One body serves both pixel types: the type of image selects the writePng overload.
template <class Image>
void writeOutputImage(const std::string& name, const Image& image) {
    if (name != standardStream) {
        writePng(name, image);
        return;
    }
    // Text already buffered goes out ahead of the picture. The result can be ignored here, since a
    // failure marks the stream and flushStandardOutput tests that mark at the end.
    std::fflush(stdout);
    writePng(stdout, "standard output", image);
    flushStandardOutput();
}

}  // namespace

void writeOutputPng(const std::string& name, const RgbImage& image) { writeOutputImage(name, image); }

void writeOutputPng(const std::string& name, const RgbaImage& image) { writeOutputImage(name, image); }

void writeOutputContactSheet(RecordLogReader& reader, const SheetPlan& plan, const std::string& name) {
    if (name != standardStream) {
        writeContactSheet(reader, plan, name);
        return;
    }
    std::fflush(stdout);
    // The PNG's width and height must be known before its first row, so they are computed from the
    // number of chosen records and the sheet's shape.
    const SheetSize size = sheetSize(plan.chosen.size(), plan.shape);
    PngRowWriter png(stdout, "standard output", size.width, size.height, contactSheetPalette());
    writeContactSheet(reader, plan, png);
    flushStandardOutput();
}

void writeOutputBytes(const std::string& name, std::string_view bytes) {
    if (name != standardStream) {
        writeFileBytes(name, bytes);
        return;
    }
    // A short count means the stream refused some bytes. Empty input passes, as 0 equals 0, and
    // leaves only the flush.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        throwIfInterrupted();
        throw std::runtime_error("standard output: cannot write");
    }
    flushStandardOutput();
}

}  // namespace codon
