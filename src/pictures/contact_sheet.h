// The contact sheet of a lineage: every chosen individual of a record log as a small creature
// picture with its birth generation and life value, under a title with the gene's names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "genefile/record_log_reader.h"
#include "pictures/png_rows.h"
#include "display/screen_image.h"

namespace codon {

// A sheet is kept below this many pixels (about 100 MB of RGB): a long run's log holds far more
// individuals than one picture can show.
inline constexpr std::int64_t maxSheetPixels = 32'000'000;

struct SheetShape {
    int scale = 1;  // of each creature picture
    int columns = 0;  // 0: chosen so that the sheet is about square
};

// The entries of a log of count individuals taken with a step: the first, every step-th after
// it, and always the last, so that a sheet ends with the final individual.
std::vector<std::size_t> chooseSheetEntries(std::size_t count, std::size_t step);

// A sheet without a step asked for holds at most this many pictures, spread over the whole log:
// more are too small to tell apart and too many to look at.
inline constexpr std::size_t defaultSheetPictures = 64;

// The smallest step whose sheet of count entries holds at most pictures pictures, the last
// included.
std::size_t stepForPictures(std::size_t count, std::size_t pictures);

// The smallest step of at least requestedStep whose sheet stays within maxSheetPixels.
std::size_t sheetStepFor(std::size_t count, std::size_t requestedStep, SheetShape shape);

// Width and height of the sheet for so many pictures.
struct SheetSize {
    int width = 0;
    int height = 0;
    int columns = 0;
};
SheetSize sheetSize(std::size_t pictureCount, SheetShape shape);

// The top-left corner of the n-th picture (from 0) of a sheet with so many columns; its two
// label lines lie under it.
struct SheetPlace {
    int x = 0;
    int y = 0;
};
SheetPlace picturePlace(std::size_t n, SheetShape shape, int columns);

// The sheet of the chosen entries, in order, row by row. step is shown in the title when > 1,
// with the range of birth generations the pictures shown span (a run that branched goes back).
RgbImage contactSheet(const RecordLogContents& log, const std::vector<std::size_t>& chosen,
                      SheetShape shape, std::size_t step);

// What a sheet of a log streamed from its file will show, from one reading of the log.
struct SheetPlan {
    RecordLogHeader header;
    SheetShape shape;
    std::uint64_t count = 0;
    // The lowest and highest birth generations of the chosen pictures.
    std::int32_t firstGeneration = 0;
    std::int32_t lastGeneration = 0;
    std::size_t step = 1;
    std::vector<std::size_t> chosen;
};
// Without requestedStep the step is chosen for at most defaultSheetPictures pictures. The log
// is read once, and once more when its generations go back, for the range the chosen show.
SheetPlan planContactSheet(RecordLogReader& reader, SheetShape shape,
                           std::optional<std::size_t> requestedStep);

// Every colour a sheet is drawn in: the screen's eight and the sheet's grey, for a palette PNG.
std::vector<Rgb> contactSheetPalette();

// Reads the log again and writes the same sheet as contactSheet, one row of pictures at a time,
// so that neither the log nor the sheet is ever held whole. The file is written whole or not at
// all (writeFileWhole): throws as the reader does, FileFailure or std::runtime_error for a file
// that cannot be written, and the old file is then as it was.
// png is made with contactSheetPalette().
void writeContactSheet(RecordLogReader& reader, const SheetPlan& plan, PngRowWriter& png);
void writeContactSheet(RecordLogReader& reader, const SheetPlan& plan, const std::filesystem::path& output);

}  // namespace codon
