// The browser build's memcmp against a plain byte-by-byte comparison, run under node by the
// browser tests: every length up to 80 at every alignment, a difference at every place, bytes
// above 0x7F (compared unsigned), and long equal and unequal blocks.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Written out so that the compiler cannot make it a call of the memcmp under test.
__attribute__((no_builtin("memcmp", "bcmp"))) int byteByByte(const unsigned char* a, const unsigned char* b,
                                                             std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

int sign(int value) { return (value > 0) - (value < 0); }

int failures = 0;

void check(const unsigned char* a, const unsigned char* b, std::size_t size, const char* what) {
    // Through a volatile pointer, so that the call is made at run time with these bytes.
    int (*volatile compare)(const void*, const void*, std::size_t) = &std::memcmp;
    const int got = sign(compare(a, b, size));
    const int want = byteByByte(a, b, size);
    if (got != want && failures++ < 20) {
        std::printf("memcmp gave %d, not %d: %s, %zu bytes\n", got, want, what, size);
    }
}

}  // namespace

int main() {
    std::vector<unsigned char> left(4096 + 64), right(4096 + 64);
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = static_cast<unsigned char>(i * 37 + 11);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t size = 0; size <= 80; ++size) {
            unsigned char* a = left.data() + offset;
            unsigned char* b = right.data() + (offset * 5) % 16;
            std::memcpy(b, a, size);
            check(a, b, size, "equal");
            for (std::size_t at = 0; at < size; ++at) {
                const unsigned char kept = b[at];
                for (const unsigned char other :
                     {static_cast<unsigned char>(kept + 1), static_cast<unsigned char>(kept ^ 0x80)}) {
                    b[at] = other;
                    check(a, b, size, "one byte differs");
                    check(b, a, size, "one byte differs, turned round");
                }
                b[at] = kept;
            }
        }
    }
    // A whole gene's worth, equal, then differing near the end and at the first byte.
    std::memcpy(right.data(), left.data(), 4096);
    check(left.data(), right.data(), 4096, "a long equal block");
    right[4090] = static_cast<unsigned char>(right[4090] + 200);
    check(left.data(), right.data(), 4096, "a long block differing near its end");
    right[0] = static_cast<unsigned char>(left[0] ^ 0xFF);
    check(left.data(), right.data(), 4096, "a long block differing at its start");
    if (failures != 0) {
        std::printf("memcmp: %d wrong results\n", failures);
        return 1;
    }
    std::printf("memcmp: every comparison agrees with the byte-by-byte one\n");
    return 0;
}
