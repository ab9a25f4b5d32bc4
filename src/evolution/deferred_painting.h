// The drawing of the creatures on the program's pages and the echo of their codons, put off
// until someone looks: the screens then hold exactly what drawing every mutant at once gives.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "machine/pending_painting.h"

namespace codon {

class TextScreen;
class GraphicsPlane;

// Stands for expressGene's two calls in a trial: the mutant on page 1 and, at an acceptance,
// the reference again on page 0. Done at once, each would paint a creature and echo its codons
// into rows 16 to 25. Put off, each only selects pages and view and resets the text window as
// expressGene leaves them; the pixels and the echo are made when a model is read (a frame, a
// screenshot, a dump) or when the program is about to write where they would land (catchUp).
// Only the last of a run of calls matters then: a mutant's picture replaces the last one's, and
// each echo clears the rows before it. An accepted reference is the picture already made on
// page 1, so it is copied rather than drawn again; and of a long echo only the rows that stay
// on show after scrolling are printed.
class DeferredPainting final : public PendingPainting {
public:
    // referenceDna is the gene record's DNA, which holds the reference whenever it is read.
    // afterEcho reprints what must stay over the echo (a failure in the menu area). With
    // deferring false every call paints at once, as expressGene does.
    DeferredPainting(TextScreen& screen, GraphicsPlane& plane, const std::string& referenceDna,
                     bool deferring, std::function<void()> afterEcho);
    // Paints what is still put off and unlinks the models, which outlive the program's run.
    ~DeferredPainting();

    bool deferring() const { return deferring_; }

    // expressGene(1, visiblePage, mutantDna). The text must stay as it is until the next call
    // (a trial's scratch text that is not reused by the next trial, or the record's DNA).
    void drawMutant(const std::string& mutantDna, int visiblePage);
    // expressGene(0, 1, the reference), right after the record has taken the mutant drawn last.
    void drawAcceptedReference();

    // Paints everything put off, before the program writes over rows 16 to 25 or the pages.
    void catchUp() { paintNow(); }

private:
    enum class Page0 { painted, copyOfPage1, ownDrawing };
    enum class Echo { painted, ofMutant, ofReference };

    void paint() override;
    // A frame shows one page and the text: a mutant drawn behind the page on show stays put off.
    void paintPart(PaintedPart part) override;
    // The parts asked for, in the order paint() takes them, leaving the pages, view and cursor
    // as they were; pending again if a part is left.
    void paintParts(bool page0, bool page1, bool echo);
    void paintPage1();
    // Page 0 copied from page 1 is painted there first, as paint() does.
    void paintPage0();
    void paintEcho();
    // The creature alone on a page: view set and cleared, boxes filled; no text is touched.
    void paintCreature(int page, std::string_view dna);
    // The codons of dna echoed into rows 16 to 25 after clearing them, as expressGene prints.
    void echoCodons(std::string_view dna);

    TextScreen& screen_;
    GraphicsPlane& plane_;
    const std::string& referenceDna_;
    const bool deferring_;
    std::function<void()> afterEcho_;

    const std::string* page1Dna_ = nullptr;  // the mutant page 1 is to show; nothing painted yet
    const std::string* echoedMutant_ = nullptr;  // the mutant whose echo is put off
    Page0 page0_ = Page0::painted;
    Echo echo_ = Echo::painted;
};

// The printed rows of an echo that stay on show: the codon echo of dna is a prefix of the text
// (padded with blanks past its end) in which skipped stretches are red. Without double-byte
// characters each byte takes one cell, so only the last ten rows' worth is printed; with them
// the echo is printed whole. Exposed for the tests, which compare it with the echo in full.
void echoCodonTail(TextScreen& screen, std::string_view dna);

}  // namespace codon
