// The hand-over between the window's thread and the program's thread: keys in order, snapshots
// only when asked and true to their moment, news told once, and a blocked program woken.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "machine/charset.h"
#include "machine/graphics_plane.h"
#include "machine/pending_painting.h"
#include "frontends/sdl/window_link.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

using namespace std::chrono_literals;

// The program's side of a test: its own screen models, as a running program has them.
struct ProgramScreen {
    GraphicsPlane plane;
    TextScreen screen{&plane};

    // Writes over whatever the row's start held before.
    void write(int row, const std::string& text) {
        screen.locateText(row, 1);
        screen.printText(text + std::string(40 - text.size(), ' '), false);
    }
};

// The keys as text, a repeat marked, so that a lost flag shows in a comparison.
std::deque<std::string> named(const std::deque<TypedKey>& keys) {
    std::deque<std::string> names;
    for (const TypedKey& key : keys) names.push_back(key.bytes + (key.repeat ? " (repeat)" : ""));
    return names;
}

std::string rowText(const TextScreen& screen, int row) {
    std::string text = screen.rowBytes(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(WindowLinkKeys, ComeInTheOrderTypedAfterTheProgramsOwnAndAreCounted) {
    WindowLink link;
    link.pushKey({"K", false});
    link.pushKey({"K", true});
    link.pushKey({sjis("遺"), false});
    link.pushKey({std::string(1, '\x1B'), false});
    std::deque<TypedKey> keys = {{"already there", false}};
    link.takeKeys(keys);
    EXPECT_EQ(named(keys),
              (std::deque<std::string>{"already there", "K", "K (repeat)", sjis("遺"), "\x1B"}));
    EXPECT_EQ(link.keysArrived(), 4u);

    // Taken keys are gone from the link.
    link.takeKeys(keys);
    EXPECT_EQ(keys.size(), 5u);

    // Discarded keys never reach the program but still count as having come.
    link.pushKey({"a", false});
    link.pushKey({"b", false});
    link.discardKeys();
    std::deque<TypedKey> later;
    link.takeKeys(later);
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(link.keysArrived(), 6u);
    link.pushKey({"c", false});
    link.takeKeys(later);
    EXPECT_EQ(named(later), std::deque<std::string>{"c"});
}

TEST(WindowLinkSnapshot, IsCopiedOnlyWhenAskedAndShowsTheScreenOfThatMoment) {
    WindowLink link;
    ProgramScreen program;
    program.write(1, "FIRST");
    program.plane.fillDeviceRect({10, 20, 10, 20}, 4);

    link.serveSnapshot(program.screen, program.plane);
    ScreenFrame frame;
    EXPECT_FALSE(link.takeSnapshot(frame)) << "copied although the window did not ask";

    link.requestSnapshot();
    EXPECT_TRUE(link.snapshotRequested());
    link.serveSnapshot(program.screen, program.plane);
    EXPECT_FALSE(link.snapshotRequested());
    // The program goes on drawing after the copy.
    program.write(1, "SECOND");
    program.plane.fillDeviceRect({10, 20, 10, 20}, 2);
    program.plane.selectPages(1, 1);
    program.plane.fillDeviceRect({10, 20, 10, 20}, 6);

    ASSERT_TRUE(link.takeSnapshot(frame));
    EXPECT_EQ(rowText(frame.text, 1), "FIRST");
    EXPECT_EQ(frame.plane.pixel(0, 10, 20), 4);
    EXPECT_EQ(frame.plane.visiblePage(), 0);
    EXPECT_FALSE(link.takeSnapshot(frame)) << "the same snapshot handed over twice";
    EXPECT_EQ(rowText(frame.text, 1), "FIRST") << "a failed take must leave the frame alone";

    // Clearing the window's copy must not reach into the program's plane.
    frame.text.clearScreen();
    EXPECT_EQ(program.plane.pixel(0, 10, 20), 2);
    EXPECT_EQ(program.plane.pixel(1, 10, 20), 6);
}

TEST(WindowLinkSnapshot, TheLatestOfSeveralIsTheOneShown) {
    WindowLink link;
    ProgramScreen program;
    for (const char* text : {"ONE", "TWO", "THREE"}) {
        program.write(2, text);
        link.publish(program.screen, program.plane);
    }
    ScreenFrame frame;
    ASSERT_TRUE(link.takeSnapshot(frame));
    EXPECT_EQ(rowText(frame.text, 2), "THREE");

    // The storage swapped back into the link is written over, not shown again.
    program.write(2, "FOUR");
    link.publish(program.screen, program.plane);
    ASSERT_TRUE(link.takeSnapshot(frame));
    EXPECT_EQ(rowText(frame.text, 2), "FOUR");
}

// Painting put off on the program's models in three parts, as a run puts off its creatures and
// echo: each part is painted only when asked, and what was asked is kept for the test.
class PartsPainting final : public PendingPainting {
public:
    PartsPainting(ProgramScreen& program, int shownPage) : program_(program) {
        program_.plane.selectPages(1, shownPage);
        program_.plane.deferPaintingTo(this);
        program_.screen.deferPaintingTo(this);
        left_ = {true, true, true};
        markPending();
    }
    ~PartsPainting() {
        program_.plane.deferPaintingTo(nullptr);
        program_.screen.deferPaintingTo(nullptr);
    }
    std::vector<PaintedPart> painted;

private:
    void paint() override {
        for (const PaintedPart part : {PaintedPart::page1, PaintedPart::page0, PaintedPart::text})
            paintOne(part);
    }
    void paintPart(PaintedPart part) override {
        paintOne(part);
        if (left_[0] || left_[1] || left_[2]) markPending();
    }
    void paintOne(PaintedPart part) {
        const int index = static_cast<int>(part);
        if (!left_[index]) return;
        left_[index] = false;
        painted.push_back(part);
        // Painting leaves the selection and the cursor as it found them, as the program's does.
        const int active = program_.plane.activePage();
        const int visible = program_.plane.visiblePage();
        const TextCursorState cursor = program_.screen.cursorState();
        if (part == PaintedPart::text) program_.write(20, "ECHO");
        if (part == PaintedPart::page0) paintPage(0, 3);
        if (part == PaintedPart::page1) paintPage(1, 5);
        program_.plane.selectPages(active, visible);
        program_.screen.restoreCursorState(cursor);
    }
    void paintPage(int page, int colour) {
        program_.plane.selectPages(page, program_.plane.visiblePage());
        program_.plane.fillDeviceRect({100, 100, 199, 149}, colour);
    }

    ProgramScreen& program_;
    std::array<bool, 3> left_{};
};

TEST(WindowLinkSnapshot, PaintsOnlyTheTextAndThePageOnShowAndShowsThemAsTheProgramHasThem) {
    struct Case {
        int shownPage;
        PaintedPart pagePainted;
        PaintedPart pageLeft;
        int colour;
    };
    for (const Case c : {Case{0, PaintedPart::page0, PaintedPart::page1, 3},
                         Case{1, PaintedPart::page1, PaintedPart::page0, 5}}) {
        SCOPED_TRACE("page on show " + std::to_string(c.shownPage));
        WindowLink link;
        ProgramScreen program;
        program.write(1, "TITLE");
        program.screen.locateText(3, 7);
        program.screen.setTextWindow(2, 24);
        program.screen.setTextColour(attribute::reverseWhite);
        program.plane.setView(50, 60, 400, 300);
        ScreenFrame frame;
        // The frame's storage shows an older screen first, as the storage swapped back does.
        frame.plane.fillDeviceRect({0, 0, 639, 399}, 1);
        link.publish(program.screen, program.plane);
        ASSERT_TRUE(link.takeSnapshot(frame));

        PartsPainting painting(program, c.shownPage);
        link.publish(program.screen, program.plane);
        ASSERT_TRUE(link.takeSnapshot(frame));
        ASSERT_EQ(painting.painted.size(), 2u) << "a part nobody sees was painted for the frame";
        EXPECT_EQ(painting.painted[0], PaintedPart::text);
        EXPECT_EQ(painting.painted[1], c.pagePainted);
        EXPECT_TRUE(program.screen.paintingPending()) << "the page behind must stay put off";

        EXPECT_EQ(frame.plane.visiblePage(), c.shownPage);
        EXPECT_EQ(frame.plane.activePage(), 1);
        EXPECT_EQ(frame.plane.view().left, 50);
        EXPECT_EQ(frame.plane.view().bottom, 300);
        EXPECT_EQ(frame.plane.pixel(c.shownPage, 150, 120), c.colour);
        EXPECT_EQ(std::memcmp(frame.plane.pagePixels(c.shownPage), program.plane.pagePixels(c.shownPage),
                              GraphicsPlane::width * GraphicsPlane::height),
                  0)
            << "the page on show differs from the program's";
        for (int row = 1; row <= TextScreen::rowCount; ++row) {
            EXPECT_EQ(frame.text.rowBytes(row), program.screen.rowBytes(row)) << "row " << row;
            for (int column = 1; column <= TextScreen::columnCount; ++column) {
                ASSERT_EQ(frame.text.cell(row, column).attribute, program.screen.cell(row, column).attribute)
                    << row << ", " << column;
            }
        }
        EXPECT_EQ(rowText(frame.text, 20), "ECHO");
        EXPECT_EQ(frame.text.cursorRow(), program.screen.cursorRow());
        EXPECT_EQ(frame.text.cursorColumn(), program.screen.cursorColumn());
        EXPECT_EQ(frame.text.windowTop(), 2);
        EXPECT_EQ(frame.text.windowBottom(), 24);
        EXPECT_EQ(frame.text.textColour(), attribute::reverseWhite);

        // The program reading the page behind has it painted then, and not before.
        EXPECT_EQ(program.plane.pixel(c.shownPage == 0 ? 1 : 0, 150, 120), c.shownPage == 0 ? 5 : 3);
        ASSERT_EQ(painting.painted.size(), 3u);
        EXPECT_EQ(painting.painted[2], c.pageLeft);
    }
}

TEST(WindowLinkNews, DrawingIsToldOnceUntilTheWindowHasLooked) {
    WindowLink link;
    int news = 0;
    link.setNewsHandler([&] { ++news; });
    ProgramScreen program;

    EXPECT_FALSE(link.programHasDrawn());
    link.noteDrawn();
    link.noteDrawn();
    EXPECT_TRUE(link.programHasDrawn());
    EXPECT_EQ(news, 1);

    // Copying before a wait hands over what was drawn; the window has not looked yet, so no
    // second wake-up is sent.
    link.publishIfDrawn(program.screen, program.plane);
    EXPECT_FALSE(link.programHasDrawn());
    EXPECT_EQ(news, 1);
    ScreenFrame frame;
    EXPECT_TRUE(link.takeSnapshot(frame));

    link.clearNews();
    // Nothing drawn since: nothing to copy, nothing to tell.
    link.publishIfDrawn(program.screen, program.plane);
    EXPECT_FALSE(link.takeSnapshot(frame));
    EXPECT_EQ(news, 1);

    link.noteDrawn();
    EXPECT_EQ(news, 2);
    link.clearNews();
    link.setTitle("Codon Garden");
    EXPECT_EQ(news, 3);
    link.clearNews();
    EXPECT_FALSE(link.programFinished());
    link.finish();
    EXPECT_TRUE(link.programFinished());
    EXPECT_EQ(news, 4);
}

TEST(WindowLinkTitle, TheLatestTitleIsAppliedOnce) {
    WindowLink link;
    EXPECT_FALSE(link.takeTitle().has_value());
    link.setTitle("Codon Garden \xE2\x80\x94 NUKL");
    link.setTitle("Codon Garden \xE2\x80\x94 KID");
    EXPECT_EQ(link.takeTitle(), std::optional<std::string>("Codon Garden \xE2\x80\x94 KID"));
    EXPECT_FALSE(link.takeTitle().has_value());
}

TEST(WindowLinkWait, APassedDeadlineReturnsAtOnceButStillServesTheWindow) {
    WindowLink link;
    ProgramScreen program;
    program.write(3, "MENU");
    link.requestSnapshot();
    link.waitUntil(WindowLink::Clock::now() - 1s, program.screen, program.plane, true);
    ScreenFrame frame;
    ASSERT_TRUE(link.takeSnapshot(frame));
    EXPECT_EQ(rowText(frame.text, 3), "MENU");
}

// The window's thread as the tests play it: it waits for news from the program's thread.
class NewsWatcher {
public:
    explicit NewsWatcher(WindowLink& link) {
        link.setNewsHandler([this] {
            const std::lock_guard lock(mutex_);
            ++news_;
            wake_.notify_all();
        });
    }
    // Waits for news, then lets the next be told; false when none comes in a long while.
    bool waitForNews(WindowLink& link) {
        std::unique_lock lock(mutex_);
        const bool came = wake_.wait_for(lock, 60s, [&] { return news_ > seen_; });
        seen_ = news_;
        link.clearNews();
        return came;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    int news_ = 0;
    int seen_ = 0;
};

TEST(WindowLinkWait, ABlockedProgramServesSnapshotsAndWakesForAKeyAndForTheBreakKey) {
    WindowLink link;
    NewsWatcher watcher(link);
    ProgramScreen program;
    program.write(25, "WAITING FOR A KEY");

    // A safety net so that a wake-up that never comes fails instead of hanging.
    const auto giveUpAt = WindowLink::Clock::now() + 60s;
    bool gaveUp = false;
    std::string keyTaken;
    bool sawBreak = false;
    std::thread programThread([&] {
        std::deque<TypedKey> keys;
        // As waitKey does: the wait is woken by a key.
        while (keys.empty() && !link.breakRequested() && !(gaveUp = WindowLink::Clock::now() >= giveUpAt)) {
            link.takeKeys(keys);
            if (keys.empty()) link.waitUntil(giveUpAt, program.screen, program.plane, true);
        }
        if (!keys.empty()) keyTaken = keys.front().bytes;
        program.write(25, "RINGING");
        link.noteDrawn();
        // As the bell's wait does: keys do not end it, the break key does.
        while (!link.breakRequested() && !(gaveUp = WindowLink::Clock::now() >= giveUpAt)) {
            link.waitUntil(giveUpAt, program.screen, program.plane, false);
        }
        sawBreak = link.breakRequested();
        link.finish();
    });
    // A failed check below must still end the program's thread before the test returns.
    struct EndProgram {
        WindowLink& link;
        std::thread& thread;
        ~EndProgram() {
            link.requestBreak();
            if (thread.joinable()) thread.join();
        }
    } endProgram{link, programThread};

    ScreenFrame frame;
    link.requestSnapshot();
    while (!link.takeSnapshot(frame)) ASSERT_TRUE(watcher.waitForNews(link)) << "no snapshot came";
    EXPECT_EQ(rowText(frame.text, 25), "WAITING FOR A KEY");

    link.pushKey({"K", false});
    while (!link.programHasDrawn())
        ASSERT_TRUE(watcher.waitForNews(link)) << "the key did not wake the program";
    link.pushKey({"k", false});
    link.requestSnapshot();
    while (!link.takeSnapshot(frame))
        ASSERT_TRUE(watcher.waitForNews(link)) << "no snapshot during the bell";
    EXPECT_EQ(rowText(frame.text, 25), "RINGING");

    link.requestBreak();
    while (!link.programFinished())
        ASSERT_TRUE(watcher.waitForNews(link)) << "the break key did not wake it";
    programThread.join();

    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(keyTaken, "K");
    EXPECT_TRUE(sawBreak);
    // The key typed during the bell's wait is still there for the next key step.
    std::deque<TypedKey> keys;
    link.takeKeys(keys);
    EXPECT_EQ(named(keys), std::deque<std::string>{"k"});
}

TEST(WindowLinkWait, AWaitForTheWindowsCommandsWakesOnlyForACommandSinceItLooked) {
    WindowLink link;
    ProgramScreen program;
    const auto giveUpAt = WindowLink::Clock::now() + 60s;

    // A command given before the wait began, after the program looked, is not missed.
    const std::uint64_t seen = link.controlSerial();
    link.noteControlChanged();
    EXPECT_NE(link.controlSerial(), seen);
    link.waitUntil(giveUpAt, program.screen, program.plane, false, seen);
    EXPECT_LT(WindowLink::Clock::now(), giveUpAt);

    // A command given while the program waits wakes it.
    const std::uint64_t before = link.controlSerial();
    std::atomic<bool> woken{false};
    std::thread programThread([&] {
        while (link.controlSerial() == before && WindowLink::Clock::now() < giveUpAt) {
            link.waitUntil(giveUpAt, program.screen, program.plane, false, before);
        }
        woken = link.controlSerial() != before;
    });
    link.pushKey({"K", false});
    link.noteControlChanged();
    programThread.join();
    EXPECT_TRUE(woken);
}

}  // namespace
}  // namespace codon
