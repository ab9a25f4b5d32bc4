// The printed form of numbers: integers at their limits, and singles rounded to seven digits.
#include "machine/number_print.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace codon {
namespace {

TEST(NumberPrint, Int16) {
    struct Case {
        std::int16_t value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, " 0 "}, {5, " 5 "}, {-5, "-5 "}, {32767, " 32767 "}, {-32768, "-32768 "},
    };
    for (const Case& c : cases) EXPECT_EQ(numberPrintText(c.value), c.text) << c.value;
}

TEST(NumberPrint, Int32) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, " 0 "},
        {7584, " 7584 "},
        {-40, "-40 "},
        {std::numeric_limits<std::int32_t>::max(), " 2147483647 "},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648 "},
    };
    for (const Case& c : cases) EXPECT_EQ(numberPrintText(c.value), c.text) << c.value;
}

TEST(NumberPrint, Single) {
    struct Case {
        float value;
        const char* text;
    };
    const std::vector<Case> cases = {
        // The worked forms.
        {0.5f, " .5 "},
        {12.5f, " 12.5 "},
        {1234567.0f, " 1234567 "},
        {12345678.0f, " 1.234568E+07 "},
        {10000000.0f, " 1E+07 "},
        {0.0000001f, " .0000001 "},
        {0.00012345f, " 1.2345E-04 "},  // exactly 0.000123449994..., rounds up at the eighth digit
        {1.0f / 3.0f, " .3333333 "},
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {-5.0f, "-5 "},
        {-0.5f, "-.5 "},
        // Whole numbers: zeros added up to seven places, E notation beyond.
        {7584.0f, " 7584 "},
        {1200000.0f, " 1200000 "},
        {12345670.0f, " 1.234567E+07 "},
        {120000000.0f, " 1.2E+08 "},
        // Fractions: a point inside the digits, or leading zeros after the point.
        {0.1f, " .1 "},
        {-123.25f, "-123.25 "},
        {0.0000012f, " .0000012 "},
        {0.00000012f, " 1.2E-07 "},
        {0.00000001f, " 1E-08 "},
        // Exact ties go away from zero, not to the even digit.
        {123456.25f, " 123456.3 "},
        {1234568.5f, " 1234569 "},
        {-1234568.5f, "-1234569 "},
        // A carry through every digit adds one to the exponent.
        {0.000001f, " .000001 "},  // exactly 9.99999997e-07
        {99999997952.0f, " 1E+11 "},  // exactly 99999997952
        {-99999997952.0f, "-1E+11 "},
        {9999999.0f, " 9999999 "},
        // The ends of the range.
        {std::numeric_limits<float>::max(), " 3.402823E+38 "},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
    };
    for (const Case& c : cases) EXPECT_EQ(numberPrintText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace codon
