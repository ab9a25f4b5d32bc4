// The C library's block copies made single WebAssembly memory.copy instructions: its memmove
// copies a byte at a time whenever source and destination are not equally aligned (every
// insertion or deletion of one letter in a long gene), and its memcpy hands large copies to
// JavaScript. Built with -mbulk-memory, where __builtin_memmove is that instruction.
#include <cstddef>

#if !defined(__wasm_bulk_memory__)
#error "bulk_memory_copy.cpp needs -mbulk-memory"
#endif

extern "C" {

void* memmove(void* destination, const void* source, std::size_t size) {
    __builtin_memmove(destination, source, size);
    return destination;
}

// What the C library's memcpy calls for copies of 512 bytes and more, in place of the
// JavaScript version.
void* emscripten_memcpy_big(void* destination, const void* source, std::size_t size) {
    __builtin_memcpy(destination, source, size);
    return destination;
}
}
