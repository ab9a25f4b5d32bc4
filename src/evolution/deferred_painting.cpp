// Painting the creatures and their echo only when someone looks.
#include "evolution/deferred_painting.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "expression/expression.h"
#include "expression/gene_reader.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon {

namespace {

constexpr int echoTop = 16;
constexpr int echoBottom = 25;
constexpr std::size_t echoRows = echoBottom - echoTop + 1;
constexpr std::size_t rowCells = TextScreen::columnCount;
constexpr int skippedTextColour = 4;  // red
constexpr int textColourAfterSkip = 7;  // white

class FillSink {
public:
    explicit FillSink(GraphicsPlane& plane) : plane_(plane) {}
    void echoCodon(std::string_view) {}
    void echoSkipped(std::string_view) {}
    void fill(const PenBox& box) { plane_.fillBox(box.x1, box.y1, box.x2, box.y2, box.colour); }

private:
    GraphicsPlane& plane_;
};

// The echo printed piece by piece, as expressGene prints it.
class EchoSink {
public:
    explicit EchoSink(TextScreen& screen) : screen_(screen) {}
    void echoCodon(std::string_view threeCharacters) { screen_.printText(threeCharacters, false); }
    void echoSkipped(std::string_view stretch) {
        screen_.setTextColour(skippedTextColour);
        screen_.printText(stretch, false);
        screen_.setTextColour(textColourAfterSkip);
    }
    void fill(const PenBox&) {}

private:
    TextScreen& screen_;
};

// How far the echo runs and where its red stretches lie. Each codon echoed is the next three
// letters (blanks past the end) and each stretch the letters that follow, so the echo is the
// text's first `end` bytes, blank-padded, and nothing need be kept but the stretches.
class EchoExtent {
public:
    void echoCodon(std::string_view) { end += 3; }
    void echoSkipped(std::string_view stretch) {
        stretches.emplace_back(end, end + stretch.size());
        end += stretch.size();
    }
    void fill(const PenBox&) {}

    std::size_t end = 0;
    std::vector<std::pair<std::size_t, std::size_t>> stretches;  // [first, last) byte offsets
};

}  // namespace

void echoCodonTail(TextScreen& screen, std::string_view dna) {
    EchoExtent extent;
    readGene(dna, extent);
    const std::size_t inText = std::min(extent.end, dna.size());
    const bool singleBytes = std::none_of(dna.begin(), dna.begin() + static_cast<std::ptrdiff_t>(inText),
                                          [](char c) {
                                              return isShiftJisLeadByte(static_cast<std::uint8_t>(c));
                                          });
    if (!singleBytes) {
        // A double-byte character may move whole to the next row, so cells and bytes part ways.
        EchoSink sink(screen);
        readGene(dna, sink);
        return;
    }
    // One byte, one cell, rows of 80 from row 16: the rows scrolled away are never printed.
    const std::size_t rows = (extent.end + rowCells - 1) / rowCells;
    const std::size_t skipped = rows > echoRows ? (rows - echoRows) * rowCells : 0;

    const int colourBefore = screen.textColour();
    auto print = [&](std::size_t from, std::size_t to) {
        if (from >= to) return;
        const std::size_t textEnd = std::clamp(to, from, dna.size());
        if (from < textEnd) screen.printText(dna.substr(from, textEnd - from), false);
        const std::size_t blanksFrom = std::max(from, dna.size());
        if (to > blanksFrom) screen.printText(std::string(to - blanksFrom, ' '), false);
    };
    std::size_t at = skipped;
    bool afterStretch = false;
    for (const auto& [first, last] : extent.stretches) {
        if (last > at) {
            // Codons before the first stretch keep the colour that was set; those after it are
            // white, the colour a stretch leaves.
            if (first > at) {
                screen.setTextColour(afterStretch ? textColourAfterSkip : colourBefore);
                print(at, first);
                at = first;
            }
            screen.setTextColour(skippedTextColour);
            print(at, last);
            at = last;
        }
        afterStretch = true;
    }
    screen.setTextColour(afterStretch ? textColourAfterSkip : colourBefore);
    print(at, extent.end);
}

DeferredPainting::DeferredPainting(TextScreen& screen, GraphicsPlane& plane,
                                   const std::string& referenceDna, bool deferring,
                                   std::function<void()> afterEcho)
    : screen_(screen),
      plane_(plane),
      referenceDna_(referenceDna),
      deferring_(deferring),
      afterEcho_(std::move(afterEcho)) {
    if (!deferring_) return;
    screen_.deferPaintingTo(this);
    plane_.deferPaintingTo(this);
}

DeferredPainting::~DeferredPainting() {
    paintNow();
    screen_.deferPaintingTo(nullptr);
    plane_.deferPaintingTo(nullptr);
}

void DeferredPainting::drawMutant(const std::string& mutantDna, int visiblePage) {
    // Put off, the echo would be printed later in white; a colour other than the one every
    // step leaves (never seen so far) is painted at once, in its own colour.
    if (!deferring_ || screen_.textColour() != attribute::normalWhite) {
        catchUp();
        expressGene(1, visiblePage, mutantDna, screen_, plane_);
        return;
    }
    // Page 1 is to show another creature, so page 0 can no longer be copied from it.
    if (page0_ == Page0::copyOfPage1) page0_ = Page0::ownDrawing;
    page1Dna_ = &mutantDna;
    // A mutant drawn unseen behind the shown reference prints nothing: the last echo stays.
    if (visiblePage != 0) {
        echo_ = Echo::ofMutant;
        echoedMutant_ = &mutantDna;
    }
    // What expressGene leaves besides pixels and echo.
    plane_.selectPages(1, visiblePage);
    plane_.setView(creatureViewport.left, creatureViewport.top, creatureViewport.right,
                   creatureViewport.bottom);
    screen_.setTextWindow(1, TextScreen::rowCount);
    markPending();
}

void DeferredPainting::drawAcceptedReference() {
    if (!deferring_ || screen_.textColour() != attribute::normalWhite) {
        catchUp();
        expressGene(0, 1, referenceDna_, screen_, plane_);
        return;
    }
    // The record has taken the mutant's text, and the trial's scratch text holds the former
    // reference now.
    if (page1Dna_ != nullptr) page1Dna_ = &referenceDna_;
    page0_ = Page0::copyOfPage1;
    echo_ = Echo::ofReference;
    plane_.selectPages(0, 1);
    plane_.setView(creatureViewport.left, creatureViewport.top, creatureViewport.right,
                   creatureViewport.bottom);
    screen_.setTextWindow(1, TextScreen::rowCount);
    markPending();
}

void DeferredPainting::paint() { paintParts(true, true, true); }

void DeferredPainting::paintPart(PaintedPart part) {
    paintParts(part == PaintedPart::page0, part == PaintedPart::page1, part == PaintedPart::text);
}

void DeferredPainting::paintParts(bool page0, bool page1, bool echo) {
    const TextCursorState cursor = screen_.cursorState();
    const int activePage = plane_.activePage();
    const int visiblePage = plane_.visiblePage();
    const DeviceRect view = plane_.view();

    if (page1) paintPage1();
    if (page0) paintPage0();
    if (echo) paintEcho();

    plane_.selectPages(activePage, visiblePage);
    plane_.setView(view.left, view.top, view.right, view.bottom);
    screen_.restoreCursorState(cursor);
    if (page1Dna_ != nullptr || page0_ != Page0::painted || echo_ != Echo::painted) markPending();
}

void DeferredPainting::paintPage1() {
    if (page1Dna_ != nullptr) paintCreature(1, *page1Dna_);
    page1Dna_ = nullptr;
}

void DeferredPainting::paintPage0() {
    if (page0_ == Page0::copyOfPage1) {
        // Both pages are drawn from the same text into the same cleared view.
        paintPage1();
        plane_.copyPageRect(1, 0, creatureViewport);
    }
    if (page0_ == Page0::ownDrawing) paintCreature(0, referenceDna_);
    page0_ = Page0::painted;
}

void DeferredPainting::paintEcho() {
    const std::string* echoed = echo_ == Echo::ofMutant      ? echoedMutant_
                                : echo_ == Echo::ofReference ? &referenceDna_
                                                             : nullptr;
    if (echoed != nullptr) echoCodons(*echoed);
    echo_ = Echo::painted;
    echoedMutant_ = nullptr;
}

void DeferredPainting::paintCreature(int page, std::string_view dna) {
    plane_.selectPages(page, plane_.visiblePage());
    plane_.setView(creatureViewport.left, creatureViewport.top, creatureViewport.right,
                   creatureViewport.bottom);
    plane_.clearView();
    FillSink sink(plane_);
    readGene(dna, sink);
}

void DeferredPainting::echoCodons(std::string_view dna) {
    screen_.setTextWindow(echoTop, echoBottom);
    screen_.clearTextWindow();
    // The colour every echo was put off in.
    screen_.setTextColour(attribute::normalWhite);
    echoCodonTail(screen_, dna);
    screen_.setTextWindow(1, TextScreen::rowCount);
    if (afterEcho_) afterEcho_();
}

}  // namespace codon
