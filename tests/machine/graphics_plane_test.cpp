// The graphics plane model: world-to-pixel rounding, clipping to the view, outlines, pages and reads.
#include "machine/graphics_plane.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace codon {
namespace {

// The program's world window: x from -320 to 319, y from -269 to 130.
GraphicsPlane programPlane() {
    // The window spans 319 - (-320) + 1 = 640 by 130 - (-269) + 1 = 400 world units, so one unit
    // is one pixel. The column is x + 320 and the row is 130 - y, since world y grows upward.
    GraphicsPlane plane;
    plane.setWorldWindow(-320, -269, 319, 130);
    return plane;
}

// Counts over the whole page, whatever the view, so a pixel drawn outside the view changes the
// total too.
int countColour(const GraphicsPlane& plane, int page, int colour) {
    int count = 0;
    const std::uint8_t* pixels = plane.pagePixels(page);
    for (int i = 0; i < GraphicsPlane::width * GraphicsPlane::height; ++i) count += pixels[i] == colour;
    return count;
}

bool pagesEqual(const GraphicsPlane& a, const GraphicsPlane& b, int page) {
    return std::memcmp(a.pagePixels(page), b.pagePixels(page),
                       GraphicsPlane::width * GraphicsPlane::height) == 0;
}

TEST(GraphicsPlane, StartsWithBothPagesBlackAndTheWholeView) {
    GraphicsPlane plane;
    EXPECT_EQ(countColour(plane, 0, 0), 640 * 400);
    EXPECT_EQ(countColour(plane, 1, 0), 640 * 400);
    EXPECT_EQ(plane.activePage(), 0);
    EXPECT_EQ(plane.visiblePage(), 0);
    EXPECT_EQ(plane.view().left, 0);
    EXPECT_EQ(plane.view().top, 0);
    EXPECT_EQ(plane.view().right, 639);
    EXPECT_EQ(plane.view().bottom, 399);
}

// The tie is judged on the device coordinate, after the window's offset is applied, so its parity
// decides and not that of the world coordinate.
TEST(GraphicsPlane, WorldToDeviceRoundsTiesToEven) {
    struct Case {
        float x, y;
        int column, row;
    };
    // For x 1.4999999 the sum with 320 stays just under 321.5 in double precision and gives 321; a
    // float has steps of about 0.00003 there, so the sum would become 321.5 and round to 322.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, 320, 130},
        {-100.0f, -100.0f, 220, 230},
        {100.0f, 100.0f, 420, 30},
        {-320.0f, 130.0f, 0, 0},
        {319.0f, -269.0f, 639, 399},
        {0.5f, 0.0f, 320, 130},  // 320.5 goes to the even 320
        {1.5f, 0.0f, 322, 130},  // 321.5 goes to the even 322
        {-0.5f, 0.0f, 320, 130},  // 319.5
        {2.5f, 0.0f, 322, 130},
        {0.0f, -0.5f, 320, 130},  // row 130.5
        {0.0f, 0.5f, 320, 130},  // row 129.5
        {0.0f, 1.5f, 320, 128},  // row 128.5
        {0.7f, -0.7f, 321, 131},
        // Computed in single precision these would land on a tie and round the other way.
        {1.4999999f, 0.0f, 321, 130},
        {0.0f, 0.50000006f, 320, 129},
    };
    const GraphicsPlane plane = programPlane();
    for (const Case& c : cases) {
        const DevicePoint p = plane.worldToDevice(c.x, c.y);
        EXPECT_EQ(p.x, c.column) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.row) << c.x << "," << c.y;
    }
}

// In whatever order the corners come, the smaller x is column 0 and the larger y is row 0, so -100
// gives -100 + 320 = 220 and 100 gives 130 - 100 = 30.
TEST(GraphicsPlane, WorldWindowCornersMayComeInAnyOrder) {
    const std::array<std::array<float, 4>, 4> corners = {{
        {-320, -269, 319, 130},
        {319, 130, -320, -269},
        {-320, 130, 319, -269},
        {319, -269, -320, 130},
    }};
    for (const auto& c : corners) {
        GraphicsPlane plane;
        plane.setWorldWindow(c[0], c[1], c[2], c[3]);
        const DevicePoint p = plane.worldToDevice(-100, 100);
        EXPECT_EQ(p.x, 220) << c[0] << "," << c[1];
        EXPECT_EQ(p.y, 30) << c[0] << "," << c[1];
    }
}

// The left top corner here is world (10, 399), because the larger y is the top: 15 - 10 = 5 and
// 399 - 390 = 9.
TEST(GraphicsPlane, OtherWorldWindowsPutTheirLeftTopCornerAtTheOrigin) {
    GraphicsPlane plane;
    plane.setWorldWindow(10, 0, 649, 399);
    const DevicePoint p = plane.worldToDevice(15, 390);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 9);
}

TEST(GraphicsPlane, BeforeTheWorldWindowWorldIsDevice) {
    GraphicsPlane plane;
    const DevicePoint a = plane.worldToDevice(10.5f, 20.5f);
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 20);
    const DevicePoint b = plane.worldToDevice(11.5f, 3.0f);
    EXPECT_EQ(b.x, 12);
    EXPECT_EQ(b.y, 3);
}

// These values lie far beyond the range of int, and converting such a float to int is undefined in
// C++, so they have to be limited first.
TEST(GraphicsPlane, HugeCoordinatesAreClippedNotWrapped) {
    GraphicsPlane plane = programPlane();
    plane.setView(220, 30, 420, 230);
    plane.fillBox(-1e30f, -1e30f, 1e30f, 1e30f, 2);
    EXPECT_EQ(countColour(plane, 0, 2), 201 * 201);
    // Limiting must not pull a box onto the view: had its left side been brought to column 420,
    // that column would show colour 4.
    plane.fillBox(1e30f, 0, 3e38f, 50, 4);  // wholly right of the view
    EXPECT_EQ(countColour(plane, 0, 4), 0);
    EXPECT_EQ(plane.readPixel(-3e38f, 0), -1);
}

// Of columns 170 to 270 the view leaves 220 to 270, which is 51, and all 101 rows from 80 to 180
// remain. The pixel checks sit on both sides of each edge.
TEST(GraphicsPlane, FillBoxIsClippedToTheViewEdgesIncluded) {
    GraphicsPlane plane = programPlane();
    plane.setView(220, 30, 420, 230);
    plane.fillBox(-150, -50, -50, 50, 3);  // device columns 170-270, rows 80-180
    EXPECT_EQ(countColour(plane, 0, 3), 51 * 101);
    EXPECT_EQ(plane.pixel(0, 219, 100), 0);
    EXPECT_EQ(plane.pixel(0, 220, 100), 3);
    EXPECT_EQ(plane.pixel(0, 270, 80), 3);
    EXPECT_EQ(plane.pixel(0, 270, 180), 3);
    EXPECT_EQ(plane.pixel(0, 271, 100), 0);
    EXPECT_EQ(plane.pixel(0, 250, 79), 0);
    EXPECT_EQ(plane.pixel(0, 250, 181), 0);
}

// The page comparison shows only that the orders agree with each other; the count at the end ties
// the reference itself to worked numbers, 191 columns by 102 rows.
TEST(GraphicsPlane, FillBoxCornersInAnyOrderFillTheSamePixels) {
    GraphicsPlane reference = programPlane();
    reference.setView(220, 30, 420, 230);
    reference.fillBox(-90.4f, -20.6f, 130, 80.5f, 6);
    const std::array<std::array<float, 4>, 3> others = {{
        {130, 80.5f, -90.4f, -20.6f},
        {-90.4f, 80.5f, 130, -20.6f},
        {130, -20.6f, -90.4f, 80.5f},
    }};
    for (const auto& c : others) {
        GraphicsPlane plane = programPlane();
        plane.setView(220, 30, 420, 230);
        plane.fillBox(c[0], c[1], c[2], c[3], 6);
        EXPECT_TRUE(pagesEqual(plane, reference, 0)) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
    }
    // Columns 229.6 -> 230 to 450, clipped to 420; rows 49.5 -> 50 (the even one) to 150.6 -> 151.
    EXPECT_EQ(countColour(reference, 0, 6), (420 - 230 + 1) * (151 - 50 + 1));
}

// The view covers world -100 to 100 on both axes, so each box starts one pixel beyond an edge: x
// 101 is column 421, y 101 is row 29 and y -101 is row 231.
TEST(GraphicsPlane, BoxesWhollyOutsideTheViewDrawNothing) {
    GraphicsPlane plane = programPlane();
    plane.setView(220, 30, 420, 230);
    plane.fillBox(101, -100, 150, 100, 1);
    plane.drawBox(-200, 101, 200, 150, 1);
    plane.fillBox(-100, -101, 100, -200, 1);
    EXPECT_EQ(countColour(plane, 0, 1), 0);
}

TEST(GraphicsPlane, DrawBoxDrawsExactlyTheOutline) {
    GraphicsPlane plane;  // world is device
    plane.drawBox(15, 24, 10, 20, 6);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x <= 15 && y >= 20 && y <= 24;
            const bool edge = inside && (x == 10 || x == 15 || y == 20 || y == 24);
            EXPECT_EQ(plane.pixel(0, x, y), edge ? 6 : 0) << x << "," << y;
        }
    }
}

// Clipping the box before outlining it would give a false left edge on column 12 and a false
// bottom edge on row 22. Each edge has to be clipped as a line of the full box, columns 10 to 15
// and rows 20 to 24.
TEST(GraphicsPlane, DrawBoxEdgesAreClippedOneByOne) {
    GraphicsPlane plane;
    plane.setView(12, 0, 100, 22);
    plane.drawBox(10, 20, 15, 24, 5);
    // Left and bottom edges fall outside; the top edge from column 12, the right edge to row 22.
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (plane.pixel(0, x, y) != 0) lit.emplace_back(x, y);
        }
    }
    const std::vector<std::pair<int, int>> expected = {{12, 20}, {13, 20}, {14, 20},
                                                       {15, 20}, {15, 21}, {15, 22}};
    EXPECT_EQ(lit, expected);
}

// The box fills the view exactly, so 4 means inside; -1 can't be confused with a colour, as black
// is 0. The point is rounded first and tested against the view afterwards, so x -100.5 still reads
// 4.
TEST(GraphicsPlane, ReadPixelGivesMinusOneOutsideTheView) {
    GraphicsPlane plane = programPlane();
    plane.setView(220, 30, 420, 230);
    plane.fillBox(-100, -100, 100, 100, 4);
    struct Case {
        float x, y;
        int colour;
    };
    const std::vector<Case> cases = {
        {-100, -100, 4},  {100, 100, 4}, {-100, 100, 4}, {0, 0, 4},       {-101, 0, -1},
        {101, 0, -1},     {0, 101, -1},  {0, -101, -1},  {-100.5f, 0, 4},  // column 219.5 rounds to 220
        {-101.5f, 0, -1},  // column 218.5 rounds to 218
    };
    for (const Case& c : cases) EXPECT_EQ(plane.readPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// selectPages takes the active page first and the visible page second. Drawing, reading and
// clearing go to the active page.
TEST(GraphicsPlane, PagesAreIndependent) {
    GraphicsPlane plane = programPlane();
    plane.selectPages(1, 0);
    EXPECT_EQ(plane.activePage(), 1);
    EXPECT_EQ(plane.visiblePage(), 0);
    plane.fillBox(-10, -10, 10, 10, 7);
    EXPECT_EQ(plane.readPixel(0, 0), 7);
    EXPECT_EQ(countColour(plane, 0, 0), 640 * 400);
    plane.selectPages(0, 1);
    EXPECT_EQ(plane.readPixel(0, 0), 0);
    plane.fillBox(-5, -5, 5, 5, 2);
    plane.selectPages(1, 1);
    plane.clearView();
    EXPECT_EQ(countColour(plane, 1, 0), 640 * 400);
    EXPECT_EQ(countColour(plane, 0, 2), 11 * 11);
}

TEST(GraphicsPlane, ClearViewClearsOnlyTheView) {
    GraphicsPlane plane;
    plane.fillDeviceRect(DeviceRect{0, 0, 639, 399}, 3);
    plane.setView(220, 30, 420, 230);
    plane.clearView();
    EXPECT_EQ(countColour(plane, 0, 0), 201 * 201);
    EXPECT_EQ(plane.pixel(0, 220, 30), 0);
    EXPECT_EQ(plane.pixel(0, 420, 230), 0);
    EXPECT_EQ(plane.pixel(0, 219, 30), 3);
    EXPECT_EQ(plane.pixel(0, 420, 231), 3);
    // The view has to be reset first, since clearView is limited to it; the border of colour 3
    // would otherwise stay.
    plane.resetView();
    plane.clearView();
    EXPECT_EQ(countColour(plane, 0, 0), 640 * 400);
}

TEST(GraphicsPlane, SetViewNormalisesAndStaysOnThePlane) {
    struct Case {
        int x1, y1, x2, y2;
        DeviceRect expected;
    };
    const std::vector<Case> cases = {
        {420, 230, 220, 30, {220, 30, 420, 230}},
        {700, -5, 600, 10, {600, 0, 639, 10}},
        {-50, 390, 5, 1000, {0, 390, 5, 399}},
    };
    for (const Case& c : cases) {
        GraphicsPlane plane;
        plane.setView(c.x1, c.y1, c.x2, c.y2);
        const DeviceRect& v = plane.view();
        EXPECT_EQ(v.left, c.expected.left);
        EXPECT_EQ(v.top, c.expected.top);
        EXPECT_EQ(v.right, c.expected.right);
        EXPECT_EQ(v.bottom, c.expected.bottom);
        // The rectangle reaches past the plane on all sides, so what gets filled is the view
        // itself: 40 * 11 = 440 pixels in the second case.
        plane.fillDeviceRect(DeviceRect{-1000, -1000, 1000, 1000}, 1);
        const int area = (c.expected.right - c.expected.left + 1) *
                         (c.expected.bottom - c.expected.top + 1);
        EXPECT_EQ(countColour(plane, 0, 1), area);
    }
}

// A view with no pixel on the plane must end up empty. Limiting each corner separately would leave
// a one-pixel view at (639, 399), which the fill would light.
TEST(GraphicsPlane, AViewOffThePlaneHoldsNothing) {
    GraphicsPlane plane;
    plane.setView(700, 500, 800, 600);
    plane.fillDeviceRect(DeviceRect{0, 0, 639, 399}, 1);
    plane.clearView();
    EXPECT_EQ(countColour(plane, 0, 0), 640 * 400);
    EXPECT_EQ(plane.readPixel(700, 500), -1);
}

TEST(GraphicsPlane, ColoursAreStoredAsGiven) {
    GraphicsPlane plane;
    for (int colour = 0; colour <= 7; ++colour) {
        plane.fillDeviceRect(DeviceRect{colour, 0, colour, 0}, colour);
        EXPECT_EQ(plane.readPixel(static_cast<float>(colour), 0), colour);
    }
}

TEST(GraphicsPlane, CopyPageRectCopiesThatRectangleOnlyWhateverTheView) {
    struct Case {
        const char* what;
        DeviceRect rect;
        DeviceRect copied;  // what lands on the other page; left > right for nothing
    };
    const std::vector<Case> cases = {
        {"inside", {220, 30, 420, 230}, {220, 30, 420, 230}},
        {"corners given the other way round", {420, 230, 220, 30}, {220, 30, 420, 230}},
        {"past the plane's edges", {-5, 390, 3, 450}, {0, 390, 3, 399}},
        {"one pixel", {639, 0, 639, 0}, {639, 0, 639, 0}},
        {"wholly off the plane", {700, 10, 800, 20}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphicsPlane plane;
        // Page 0 a pattern, page 1 all 7; a view that must not clip the copy.
        plane.selectPages(0, 0);
        // The pattern's colours 1 to 6 never equal the 7 on page 1, so a copied pixel can't be
        // taken for an untouched one, and a copy landing one row off shows up.
        for (int y = 0; y < GraphicsPlane::height; ++y) {
            plane.fillDeviceRect(DeviceRect{0, y, GraphicsPlane::width - 1, y}, y % 6 + 1);
        }
        plane.selectPages(1, 0);
        plane.fillDeviceRect(DeviceRect{0, 0, GraphicsPlane::width - 1, GraphicsPlane::height - 1}, 7);
        // Set after both fills, because fillDeviceRect is clipped to the view.
        plane.setView(300, 300, 301, 301);
        plane.copyPageRect(0, 1, c.rect);
        EXPECT_EQ(plane.activePage(), 1);
        EXPECT_EQ(plane.visiblePage(), 0);
        for (int y = 0; y < GraphicsPlane::height; ++y) {
            for (int x = 0; x < GraphicsPlane::width; ++x) {
                // For the case off the plane the expected rectangle has left 1 and right 0, so no
                // pixel counts as inside and page 1 must stay all 7.
                const bool inside = c.copied.contains(x, y);
                ASSERT_EQ(plane.pixel(1, x, y), inside ? y % 6 + 1 : 7) << x << "," << y;
                ASSERT_EQ(plane.pixel(0, x, y), y % 6 + 1) << "the source is untouched";
            }
        }
    }
}

}  // namespace
}  // namespace codon
