// The 60 pen directions as binary32 literals: entry n holds the binary32 values nearest to the
// exact cosine and sine of float32(float32(n * 3.1415f) / 30), so every machine draws alike.
#include "expression/direction_table.h"

namespace codon {

// The single-precision library functions are not correctly rounded everywhere (one glibc sinf
// is a unit off for n = 58), hence literals instead of a computation at start-up.
const Direction directionTable[61] = {
    {0.0f, 0.0f},  // unused: value 0 moves the pen home and draws nothing
    {0x1.fd3204p-1f, 0x1.ac22d2p-4f},  // 1
    {0x1.f4cfeep-1f, 0x1.a9ca7p-3f},  // 2
    {0x1.e6f142p-1f, 0x1.3c6ca2p-2f},  // 3
    {0x1.d3bce4p-1f, 0x1.a07c9cp-2f},  // 4
    {0x1.bb68b2p-1f, 0x1.fffc8p-2f},  // 5
    {0x1.9e38e8p-1f, 0x1.2cf038p-1f},  // 6
    {0x1.7c7f6p-1f, 0x1.56962ep-1f},  // 7
    {0x1.569ab2p-1f, 0x1.7c7b5p-1f},  // 8
    {0x1.2cf524p-1f, 0x1.9e3556p-1f},  // 9
    {0x1.00038p-1f, 0x1.bb65a8p-1f},  // 10
    {0x1.a087b2p-2f, 0x1.d3ba6cp-1f},  // 11
    {0x1.3c7838p-2f, 0x1.e6ef6p-1f},  // 12
    {0x1.a9e23p-3f, 0x1.f4ceacp-1f},  // 13
    {0x1.ac532p-4f, 0x1.fd3162p-1f},  // 14
    {0x1.84a222p-15f, 0x1p+0f},  // 15
    {-0x1.abf27ep-4f, 0x1.fd32a6p-1f},  // 16
    {-0x1.a9b2acp-3f, 0x1.f4d132p-1f},  // 17
    {-0x1.3c6116p-2f, 0x1.e6f322p-1f},  // 18
    {-0x1.a07182p-2f, 0x1.d3bf5cp-1f},  // 19
    {-0x1.fff1fep-2f, 0x1.bb6bbap-1f},  // 20
    {-0x1.2ceb4ep-1f, 0x1.9e3c7ap-1f},  // 21
    {-0x1.5691acp-1f, 0x1.7c836ep-1f},  // 22
    {-0x1.7c773ep-1f, 0x1.569f36p-1f},  // 23
    {-0x1.9e31cp-1f, 0x1.2cfa12p-1f},  // 24
    {-0x1.bb629ep-1f, 0x1.0008c6p-1f},  // 25
    {-0x1.d3b7f4p-1f, 0x1.a092ccp-2f},  // 26
    {-0x1.e6ed82p-1f, 0x1.3c83b4p-2f},  // 27
    {-0x1.f4cd68p-1f, 0x1.a9f9f2p-3f},  // 28
    {-0x1.fd30cp-1f, 0x1.ac835p-4f},  // 29
    {-0x1p+0f, 0x1.84a222p-14f},  // 30
    {-0x1.fd334ap-1f, -0x1.abc20ep-4f},  // 31
    {-0x1.f4d274p-1f, -0x1.a99aeap-3f},  // 32
    {-0x1.e6f5p-1f, -0x1.3c559p-2f},  // 33
    {-0x1.d3c1d4p-1f, -0x1.a0666ap-2f},  // 34
    {-0x1.bb6ec2p-1f, -0x1.ffe77ap-2f},  // 35
    {-0x1.9e400cp-1f, -0x1.2ce664p-1f},  // 36
    {-0x1.7c8784p-1f, -0x1.568d24p-1f},  // 37
    {-0x1.56a3bap-1f, -0x1.7c732ep-1f},  // 38
    {-0x1.2cfef4p-1f, -0x1.9e2e32p-1f},  // 39
    {-0x1.000e02p-1f, -0x1.bb5f98p-1f},  // 40
    {-0x1.a09df2p-2f, -0x1.d3b578p-1f},  // 41
    {-0x1.3c8f5p-2f, -0x1.e6eb9ep-1f},  // 42
    {-0x1.aa11b4p-3f, -0x1.f4cc24p-1f},  // 43
    {-0x1.acb3ap-4f, -0x1.fd301cp-1f},  // 44
    {-0x1.23f998p-13f, -0x1p+0f},  // 45
    {0x1.ab91bep-4f, -0x1.fd33ecp-1f},  // 46
    {0x1.a98326p-3f, -0x1.f4d3b8p-1f},  // 47
    {0x1.3c49e4p-2f, -0x1.e6f6e6p-1f},  // 48
    {0x1.a05b6p-2f, -0x1.d3c44ap-1f},  // 49
    {0x1.ffdce8p-2f, -0x1.bb71dp-1f},  // 50
    {0x1.2ce188p-1f, -0x1.9e4394p-1f},  // 51
    {0x1.5688a6p-1f, -0x1.7c8b8ep-1f},  // 52
    {0x1.7c6f18p-1f, -0x1.56a842p-1f},  // 53
    {0x1.9e2aa6p-1f, -0x1.2d03d8p-1f},  // 54
    {0x1.bb5c8ap-1f, -0x1.00134ap-1f},  // 55
    {0x1.d3b302p-1f, -0x1.a0a8fcp-2f},  // 56
    {0x1.e6e9cp-1f, -0x1.3c9acep-2f},  // 57
    {0x1.f4cae2p-1f, -0x1.aa2956p-3f},  // 58
    {0x1.fd2f7ap-1f, -0x1.ace42ep-4f},  // 59
    {0x1p+0f, -0x1.84a222p-13f},  // 60
};

}  // namespace codon
