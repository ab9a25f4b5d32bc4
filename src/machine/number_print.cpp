// The printed form of integers and singles: sign or blank, the digits, one trailing blank.
#include "machine/number_print.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace codon {
namespace {

std::string integerText(std::int64_t value) {
    std::string text(1, value < 0 ? '-' : ' ');
    // Through unsigned so that the most negative value has a magnitude too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
    text += std::to_string(magnitude);
    text += ' ';
    return text;
}

constexpr int significantDigits = 7;

// A positive finite value as its seven significant digits, rounded half away from zero from
// the exact decimal value, and the decimal exponent of the first digit.
struct RoundedDecimal {
    std::string digits;  // exactly seven, the first non-zero
    int exponent = 0;
};

RoundedDecimal roundToSignificant(float magnitude) {
    // glibc prints a binary value's exact decimal expansion; 120 places hold every float.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(magnitude));
    // buffer: d.ddd...e[+-]XX
    std::string mantissa;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p != '.') mantissa += *p;
    }
    RoundedDecimal result;
    result.exponent = std::atoi(p + 1);
    result.digits = mantissa.substr(0, significantDigits);
    if (mantissa[significantDigits] >= '5') {
        int i = significantDigits - 1;
        while (i >= 0 && result.digits[i] == '9') {
            result.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++result.digits[i];
        } else {
            // 9999999.5 and the like: the carry adds a digit in front.
            result.digits = "1" + result.digits.substr(0, significantDigits - 1);
            ++result.exponent;
        }
    }
    return result;
}

std::string exponentText(int exponent) {
    std::string text = exponent < 0 ? "-" : "+";
    std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 2) digits.insert(0, "0");
    return text + digits;
}

std::string singleDigitsText(float magnitude) {
    RoundedDecimal rounded = roundToSignificant(magnitude);
    std::string digits = rounded.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    // e is the weight of the last digit kept.
    const int e = rounded.exponent - (n - 1);
    if (std::abs(e) > significantDigits || n + e > significantDigits) {
        std::string text(1, digits[0]);
        if (n > 1) text += "." + digits.substr(1);
        return text + "E" + exponentText(rounded.exponent);
    }
    if (n + e > 0) {
        if (e >= 0) return digits + std::string(static_cast<std::size_t>(e), '0');
        return digits.substr(0, static_cast<std::size_t>(n + e)) + "." +
               digits.substr(static_cast<std::size_t>(n + e));
    }
    return "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + digits;
}

}  // namespace

std::string numberPrintText(std::int16_t value) { return integerText(value); }

std::string numberPrintText(std::int32_t value) { return integerText(value); }

std::string numberPrintText(float value) {
    // The program never prints these; they still get a readable form.
    if (std::isnan(value)) return " NaN ";
    if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
    if (value == 0.0f) return " 0 ";
    std::string text(1, value < 0 ? '-' : ' ');
    text += singleDigitsText(std::fabs(value));
    text += ' ';
    return text;
}

}  // namespace codon
