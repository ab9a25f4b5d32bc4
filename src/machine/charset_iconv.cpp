// Shift-JIS (code page 932) and UTF-8 conversion through glibc's iconv, for the native program
// (the page converts through the generated tables instead: charset_from_table.cpp).
#include "machine/charset.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace codon {
namespace {

// One descriptor per direction and thread: opening a converter is far dearer than a reset, and
// labels are converted on every trial.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as far as it can; returns false at the first byte sequence it cannot take, with
    // `consumed` telling how many input bytes went through and `out` holding their conversion.
    bool convert(std::string_view in, std::string& out, std::size_t& consumed) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* inPointer = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[256];
        bool complete = true;
        while (inLeft > 0) {
            char* outPointer = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(handle_, &inPointer, &inLeft, &outPointer, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                complete = false;
                break;
            }
        }
        // A stateless pair of encodings, but flushing keeps the converter honest.
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(handle_, nullptr, nullptr, &outPointer, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
        consumed = in.size() - inLeft;
        return complete;
    }

private:
    iconv_t handle_;
};

Converter& toUtf8() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& toShiftJis() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

}  // namespace

std::string shiftJisToUtf8(std::string_view shiftJis) {
    std::string out;
    out.reserve(shiftJis.size() * 3 / 2);
    while (!shiftJis.empty()) {
        std::size_t consumed = 0;
        if (toUtf8().convert(shiftJis, out, consumed)) break;
        // Skip a single byte only, so that a stray lead byte does not swallow the character after it.
        out += "\xEF\xBF\xBD";
        shiftJis.remove_prefix(consumed + 1);
    }
    return out;
}

std::optional<std::string> utf8ToShiftJis(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t consumed = 0;
    if (!toShiftJis().convert(utf8, out, consumed)) return std::nullopt;
    return out;
}

}  // namespace codon
