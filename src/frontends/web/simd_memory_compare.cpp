// The C library's memcmp made sixteen bytes at a time with WebAssembly SIMD: its own compares a
// byte at a time, and every trial compares the whole mutant with the reference.
#include <bit>
#include <cstddef>

#include <wasm_simd128.h>

extern "C" {

// no_builtin: the tail loop must not be turned back into a call of memcmp.
__attribute__((no_builtin("memcmp", "bcmp"))) int memcmp(const void* left, const void* right,
                                                         std::size_t size) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
        const v128_t same = wasm_i8x16_eq(wasm_v128_load(a + at), wasm_v128_load(b + at));
        const auto mask = static_cast<unsigned>(wasm_i8x16_bitmask(same));
        if (mask != 0xFFFFu) {
            const std::size_t first = at + static_cast<std::size_t>(std::countr_one(mask));
            return static_cast<int>(a[first]) - static_cast<int>(b[first]);
        }
    }
    for (; at < size; ++at) {
        if (a[at] != b[at]) return static_cast<int>(a[at]) - static_cast<int>(b[at]);
    }
    return 0;
}

// What the compiler calls where only equality matters.
__attribute__((no_builtin("memcmp", "bcmp"))) int bcmp(const void* left, const void* right,
                                                       std::size_t size) {
    return memcmp(left, right, size);
}
}
