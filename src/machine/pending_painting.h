// Painting that a program puts off until someone looks, and the link through which a screen
// model has it done before anything reads the model.
#pragma once

namespace codon {

// What a reader is about to look at: the text layer, or one page of the graphics plane.
enum class PaintedPart { text, page0, page1 };

// What a program has drawn in principle but not yet on the models. Whoever reads a linked model
// (a copy for the window, a screenshot, a text dump, a test) first has it painted, so no reader
// ever sees a page or a row that is behind the program.
class PendingPainting {
public:
    bool pending() const { return pending_; }
    // Paints everything put off so far; the models then hold what painting at once would have
    // left. Cleared first, so that a read made while painting does not start it again.
    void paintNow() {
        if (!pending_) return;
        pending_ = false;
        paint();
    }
    // Paints at least what part shows; what no reader of part can see may stay put off (a
    // mutant drawn on a page behind the one a frame shows). Ends as paintNow when the painting
    // has no parts.
    void paintNowFor(PaintedPart part) {
        if (!pending_) return;
        pending_ = false;
        paintPart(part);
    }

protected:
    PendingPainting() = default;
    ~PendingPainting() = default;
    PendingPainting(const PendingPainting&) = delete;
    PendingPainting& operator=(const PendingPainting&) = delete;

    void markPending() { pending_ = true; }

private:
    virtual void paint() = 0;
    // Marks itself pending again if anything is left.
    virtual void paintPart(PaintedPart) { paint(); }

    bool pending_ = false;
};

// A model's link to the painting put off on it. A model declares it as its first member, so
// that copying or moving the model has the source's painting done before any other member is
// read, and assigning to it has its own painting done before it is overwritten. A copy is a
// plain model: the link is never copied.
class PaintingLink {
public:
    PaintingLink() = default;
    PaintingLink(const PaintingLink& other) { other.settle(); }
    PaintingLink(PaintingLink&& other) { other.settle(); }
    PaintingLink& operator=(const PaintingLink& other) {
        settle();
        other.settle();
        return *this;
    }
    PaintingLink& operator=(PaintingLink&& other) {
        settle();
        other.settle();
        return *this;
    }
    ~PaintingLink() = default;

    void attach(PendingPainting* painting) { painting_ = painting; }
    bool attached() const { return painting_ != nullptr; }
    bool pending() const { return painting_ != nullptr && painting_->pending(); }
    // Has the painting done, if any is waiting.
    void settle() const {
        if (painting_ != nullptr && painting_->pending()) painting_->paintNow();
    }
    // Has done what a reader of part alone needs.
    void settle(PaintedPart part) const {
        if (painting_ != nullptr && painting_->pending()) painting_->paintNowFor(part);
    }

private:
    PendingPainting* painting_ = nullptr;
};

}  // namespace codon
