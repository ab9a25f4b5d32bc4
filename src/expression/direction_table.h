// The 60 fixed drawing directions of the pen, as single-precision cosine and sine.
#pragma once

namespace codon {

struct Direction {
    float cosine;
    float sine;
};

// Entry n (1..60) is the direction of angle float32(float32(n * 3.1415f) / 30); entry 0 unused.
extern const Direction directionTable[61];

}  // namespace codon
