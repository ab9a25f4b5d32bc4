// The one printed form of numbers, on screen and in files: sign or blank, digits, one trailing blank.
#pragma once

#include <cstdint>
#include <string>

namespace codon {

std::string numberPrintText(std::int16_t value);
std::string numberPrintText(std::int32_t value);
// Seven significant digits, rounded half away from zero, trailing zeros dropped; E notation
// when the value does not fit in seven places.
std::string numberPrintText(float value);

}  // namespace codon
