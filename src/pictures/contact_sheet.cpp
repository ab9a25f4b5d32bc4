// Laying out and drawing the contact sheet of a record log.
#include "pictures/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "pictures/creature_captions.h"
#include "pictures/creature_picture.h"
#include "pictures/image_drawing.h"
#include "machine/charset.h"
#include "machine/number_print.h"

namespace codon {

namespace {

// Sheet coordinates throughout are in pixels from the top-left corner, and sheetSize and
// picturePlace both build on these distances, so a change here moves the layout and the size
// together.
constexpr int margin = 12;
constexpr int gap = 12;
constexpr int lineGap = 2;
// Counts the margin above the title and its two text lines but not the space below them, which is
// why sheetSize and picturePlace each add one more margin.
constexpr int titleHeight = 2 * fontHeight + lineGap + margin;
constexpr int labelHeight = 2 * fontHeight + lineGap;
// Wide enough for a title of some forty characters even on a one-picture sheet.
constexpr int minimumWidth = 360;
constexpr Rgb sheetBackground{48, 48, 48};
constexpr Rgb labelColour{255, 255, 255};
constexpr Rgb titleColour{255, 255, 0};

// A tile is as wide as its creature, or as its widest caption when the creature is drawn small.
int cellWidth(SheetShape shape) { return std::max(creatureSide * shape.scale, widestCaptionWidth); }
int cellHeight(SheetShape shape) { return creatureSide * shape.scale + lineGap + labelHeight; }

// Gives at least 1 even for an empty sheet, because sheetSize and picturePlace divide by the
// result.
int columnsFor(std::size_t pictureCount, SheetShape shape) {
    if (pictureCount == 0) return 1;
    if (shape.columns > 0) return static_cast<int>(std::min<std::size_t>(shape.columns, pictureCount));
    // About square: columns / rows near cellHeight / cellWidth.
    const double ratio = static_cast<double>(cellHeight(shape) + gap) / (cellWidth(shape) + gap);
    // With columns * rows near the count and both sides of the sheet near equal, columns is the
    // root of count * ratio. At a ratio of 1, ten pictures give 3.16, rounded up to 4 columns and
    // so 3 rows.
    const int columns = static_cast<int>(std::ceil(std::sqrt(pictureCount * ratio)));
    // Rounding up can pass the count when cells are much taller than wide: 2 pictures at a ratio
    // of 3 give 2.45, so 3, which is brought back to 2.
    return std::clamp(columns, 1, static_cast<int>(pictureCount));
}

std::string ordinalStep(std::size_t step) {
    const std::size_t lastTwo = step % 100;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" although they end in 1, 2 and 3, and so do 111 or 212; 21 and 101
    // get "st".
    if (lastTwo < 11 || lastTwo > 13) {
        if (step % 10 == 1) suffix = "st";
        if (step % 10 == 2) suffix = "nd";
        if (step % 10 == 3) suffix = "rd";
    }
    return std::to_string(step) + suffix;
}

}  // namespace

std::vector<std::size_t> chooseSheetEntries(std::size_t count, std::size_t step) {
    std::vector<std::size_t> chosen;
    if (count == 0) return chosen;
    // A step of 0 would keep the loop below from ever advancing.
    step = std::max<std::size_t>(step, 1);
    for (std::size_t i = 0; i < count; i += step) chosen.push_back(i);
    // Ten entries at step 4 give 0, 4, 8 and then 9. Nine entries give 0, 4, 8, where the last is
    // already in and must not come twice.
    if (chosen.back() != count - 1) chosen.push_back(count - 1);
    return chosen;
}

SheetSize sheetSize(std::size_t pictureCount, SheetShape shape) {
    SheetSize size;
    size.columns = columnsFor(pictureCount, shape);
    // Division rounded up: 10 pictures in 4 columns take 3 rows, the last one partly filled.
    const std::size_t rows = pictureCount == 0 ? 0 : (pictureCount + size.columns - 1) / size.columns;
    size.width = std::max(minimumWidth,
                          2 * margin + size.columns * cellWidth(shape) + (size.columns - 1) * gap);
    // Each row brings its gap with it, so the one after the last row is taken off again; without
    // rows there is none to take off. The sum is made in 64 bits because a long log at a small
    // step can have very many rows.
    const std::int64_t height = titleHeight + margin +
                                static_cast<std::int64_t>(rows) * (cellHeight(shape) + gap) -
                                (rows > 0 ? gap : 0) + margin;
    // The cap keeps the height within an int. A capped sheet is still far over maxSheetPixels, so
    // sheetStepFor goes on to a larger step.
    size.height = static_cast<int>(std::min<std::int64_t>(height, 1 << 30));
    return size;
}

// columns has to be the number sheetSize gave for the same shape and picture count, or the places
// will not match the sheet's width and height.
SheetPlace picturePlace(std::size_t n, SheetShape shape, int columns) {
    const int column = static_cast<int>(n % columns);
    const int row = static_cast<int>(n / columns);
    return {margin + column * (cellWidth(shape) + gap),
            titleHeight + margin + row * (cellHeight(shape) + gap)};
}

namespace {

// The number of entries chooseSheetEntries picks, without building the list: 10 entries at step 4
// give 3 and the added last one, 4 in all. count must be at least 1, since count - 1 would wrap at
// 0.
std::size_t picturesAtStep(std::size_t count, std::size_t step) {
    return (count + step - 1) / step + ((count - 1) % step != 0 ? 1 : 0);
}

}  // namespace

std::size_t stepForPictures(std::size_t count, std::size_t pictures) {
    // The first and last entries are both shown, so no step brings several entries under two
    // pictures; the whole count is then the widest useful step.
    if (count <= pictures || pictures < 2) return count <= pictures ? 1 : std::max<std::size_t>(count, 1);
    // The count of pictures falls as the step grows, so the least step that is few enough is
    // found by halving.
    std::size_t low = 1, high = count;
    // The answer stays within low to high: a step of count shows two pictures, which is enough at
    // the start. For 1000 entries and 64 pictures the search ends at 16, which gives 64, while 15
    // gives 68.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (picturesAtStep(count, middle) <= pictures) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

std::size_t sheetStepFor(std::size_t count, std::size_t requestedStep, SheetShape shape) {
    std::size_t step = std::max<std::size_t>(requestedStep, 1);
    for (;; ++step) {
        // Such a step shows the first and last entries at most, so the search ends here whatever
        // the sheet's size. It also takes the empty log out before count - 1 is formed below.
        if (step >= count) return std::max<std::size_t>(step, 1);
        const std::size_t pictures = (count + step - 1) / step + ((count - 1) % step != 0 ? 1 : 0);
        const SheetSize size = sheetSize(pictures, shape);
        // Multiplied in 64 bits, since a height near the cap times the width does not fit an int.
        if (static_cast<std::int64_t>(size.width) * size.height <= maxSheetPixels) return step;
    }
}

namespace {

std::string titleNames(const RecordLogHeader& header) {
    return sjis("遺伝子名=") + header.geneName + "  " + sjis("親遺伝子=") + header.parentName;
}

// count is the whole log's, while first and last span only the pictures shown.
std::string summaryText(std::uint64_t count, std::int32_t first, std::int32_t last, std::size_t step) {
    std::string summary = std::to_string(count) + " individuals";
    if (count > 0) {
        summary += ", generations " + std::to_string(first) + " to " + std::to_string(last);
    }
    if (step > 1) summary += "; every " + ordinalStep(step) + " and the last shown";
    return summary;
}

// The title lines, into a picture whose top is the sheet's row top.
void drawTitle(RgbImage& image, int top, const std::string& names, const std::string& summary) {
    const int textRoom = image.width - 2 * margin;
    drawText(image, margin, margin - top, fitText(names, textRoom), titleColour);
    drawText(image, margin, margin + fontHeight + lineGap - top, fitText(summary, textRoom), labelColour);
}

// One creature and its two labels at its place, into a picture whose top is the sheet's row top.
void drawCell(RgbImage& image, int top, SheetPlace place, const LoggedIndividual& individual,
              SheetShape shape) {
    // Places are given in sheet coordinates; taking top off turns them into rows of the image
    // passed in, which is the whole sheet (top 0) or a single strip.
    const int y = place.y - top;
    const int side = creatureSide * shape.scale;
    copyImage(image, creaturePicture(individual.dna, shape.scale), place.x, y);
    const int labelTop = y + side + lineGap;
    const int labelRoom = cellWidth(shape);
    drawText(image, place.x, labelTop, fitText(generationCaption(individual.birthGeneration), labelRoom),
             labelColour);
    drawText(image, place.x, labelTop + fontHeight + lineGap,
             fitText(lifeValueCaption(individual.lifeValue), labelRoom), labelColour);
}

}  // namespace

RgbImage contactSheet(const RecordLogContents& log, const std::vector<std::size_t>& chosen,
                      SheetShape shape, std::size_t step) {
    const SheetSize size = sheetSize(chosen.size(), shape);
    RgbImage sheet(size.width, size.height, sheetBackground);
    std::int32_t first = 0, last = 0;
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        // at throws std::out_of_range for an entry the log does not have.
        const std::int32_t generation = log.individuals.at(chosen[n]).birthGeneration;
        first = n == 0 ? generation : std::min(first, generation);
        last = n == 0 ? generation : std::max(last, generation);
    }
    drawTitle(sheet, 0, titleNames({log.geneName, log.parentName}),
              summaryText(log.individuals.size(), first, last, step));
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        drawCell(sheet, 0, picturePlace(n, shape, size.columns), log.individuals.at(chosen[n]), shape);
    }
    return sheet;
}

SheetPlan planContactSheet(RecordLogReader& reader, SheetShape shape,
                           std::optional<std::size_t> requestedStep) {
    SheetPlan plan;
    plan.header = reader.header();
    plan.shape = shape;
    LoggedIndividual individual;
    bool wentBack = false;
    while (reader.next(individual)) {
        if (plan.count == 0) plan.firstGeneration = individual.birthGeneration;
        // lastGeneration still holds the entry before this one, so the comparison must come before
        // it is overwritten. If generations never fall, the first and last entries hold the lowest
        // and highest, and as both are always chosen no second reading is needed.
        wentBack = wentBack || individual.birthGeneration < plan.lastGeneration;
        plan.lastGeneration = individual.birthGeneration;
        ++plan.count;
    }
    const std::size_t wanted = requestedStep ? *requestedStep
                                             : stepForPictures(plan.count, defaultSheetPictures);
    plan.step = sheetStepFor(plan.count, wanted, shape);
    plan.chosen = chooseSheetEntries(plan.count, plan.step);
    if (wentBack) {
        // A run that branched: the first and last pictures need not be the lowest and highest.
        reader.rewind();
        std::size_t n = 0;
        // chosen ascends, so one pass meets its entries in order, and reading stops as soon as the
        // last of them is found.
        for (std::uint64_t index = 0; n < plan.chosen.size() && reader.next(individual); ++index) {
            if (index != plan.chosen[n]) continue;
            plan.firstGeneration = n == 0 ? individual.birthGeneration
                                          : std::min(plan.firstGeneration, individual.birthGeneration);
            plan.lastGeneration = n == 0 ? individual.birthGeneration
                                         : std::max(plan.lastGeneration, individual.birthGeneration);
            ++n;
        }
    }
    return plan;
}

// The title and label colours are not added here, so they must be among the screen's colours; a
// new sheet colour outside those has to be appended.
std::vector<Rgb> contactSheetPalette() {
    std::vector<Rgb> colours(screenPalette().begin(), screenPalette().end());
    colours.push_back(sheetBackground);
    return colours;
}

// png must have been made with the width and height sheetSize gives for this plan, since the
// strips are cut to that size.
void writeContactSheet(RecordLogReader& reader, const SheetPlan& plan, PngRowWriter& png) {
    const SheetSize size = sheetSize(plan.chosen.size(), plan.shape);
    // The title's strip, then one strip per row of pictures, each drawn and written in turn: only
    // one strip is ever held.
    const int firstRowTop = picturePlace(0, plan.shape, size.columns).y;
    {
        RgbImage strip(size.width, firstRowTop, sheetBackground);
        drawTitle(strip, 0, titleNames(plan.header),
                  summaryText(plan.count, plan.firstGeneration, plan.lastGeneration, plan.step));
        png.writeRows(strip);
    }
    reader.rewind();
    LoggedIndividual individual;
    std::uint64_t index = 0;
    RgbImage strip;
    int stripTop = 0;
    // index counts the entries read and n the pictures drawn; index advances on skipped entries
    // too, through the loop header.
    for (std::size_t n = 0; n < plan.chosen.size(); ++index) {
        if (!reader.next(individual)) {
            throw std::runtime_error("the log changed while it was read; try again");
        }
        if (index != plan.chosen[n]) continue;
        const SheetPlace place = picturePlace(n, plan.shape, size.columns);
        if (n % static_cast<std::size_t>(size.columns) == 0) {
            const bool lastRow = n + size.columns >= plan.chosen.size();
            // A strip reaches down to the top of the next row and so includes the gap between
            // them; the last one runs to the sheet's end and takes in the bottom margin.
            const int stripEnd = lastRow ? size.height
                                         : picturePlace(n + size.columns, plan.shape, size.columns).y;
            stripTop = place.y;
            strip = RgbImage(size.width, stripEnd - stripTop, sheetBackground);
        }
        drawCell(strip, stripTop, place, individual, plan.shape);
        ++n;
        // A row is complete after its last column, or earlier when the pictures run out: with 10
        // pictures in 4 columns the third strip is written after two cells.
        if (n % static_cast<std::size_t>(size.columns) == 0 || n == plan.chosen.size()) {
            png.writeRows(strip);
        }
    }
    png.finish();
}

void writeContactSheet(RecordLogReader& reader, const SheetPlan& plan,
                       const std::filesystem::path& output) {
    const SheetSize size = sheetSize(plan.chosen.size(), plan.shape);
    // A failure to read the log again is the log's, and goes on as it came; one of writing is
    // the picture's, and names it.
    std::exception_ptr readFailure;
    try {
        writeFileWhole(output, [&](std::FILE* file) {
            // Made outside the inner try, so a FileFailure thrown by its construction is reported
            // as one of writing.
            PngRowWriter png(file, output.string(), size.width, size.height, contactSheetPalette());
            try {
                writeContactSheet(reader, plan, png);
            } catch (const FileFailure&) {
                // The exception is kept for the outer handler and also thrown on, so that
                // writeFileWhole sees the failure and does not take the file for complete.
                readFailure = std::current_exception();
                throw;
            }
        });
    } catch (const FileFailure& failure) {
        // Rethrows the stored exception with its own type and message, without the picture's name.
        // The std::runtime_error for a changed log is no FileFailure thrown here and needs no such
        // detour.
        if (readFailure) std::rethrow_exception(readFailure);
        throw std::runtime_error(output.string() + ": cannot write the picture (" + failure.what() + ")");
    }
}

}  // namespace codon
