/*
 * Reproduces the runtime's numerics bit for bit. RuntimeRandom keeps a 24-bit state that Advance
 * steps and Next scales into [0, 1), while Rnd and Randomize reseed it. NumberText and Val use
 * to_chars and from_chars, which ignore the locale.
 */
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace dorvane {

namespace {
constexpr std::uint32_t Mask24 = 0xFFFFFF;
}

void RuntimeRandom::Advance() {
    // The product is formed in 64 bits so it cannot wrap before the mask keeps its low 24 bits.
    state_ =
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * 1140671485u + 12820163u) & Mask24);
}

float RuntimeRandom::Next() {
    Advance();
    // Every 24-bit state is exact in a float, so the result is state / 2^24 exactly and stays
    // below 1.
    return static_cast<float>(state_) / 16777216.0f;
}

float RuntimeRandom::Rnd(double argument) {
    if (argument < 0) {
        // The argument is narrowed to single precision and its top byte is added onto the low
        // bits; for -1, bits 0xBF800000 plus 0xBF, masked to 24 bits, give state 0x8000BF.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(argument));
        state_ = (bits + (bits >> 24)) & Mask24;
        return Next();
    }
    if (argument == 0) return static_cast<float>(state_) / 16777216.0f;
    return Next();
}

void RuntimeRandom::Randomize(double seed) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(seed);
    const std::uint32_t high = static_cast<std::uint32_t>(bits >> 32);
    const std::uint32_t mixed = ((high & 0xFFFF) ^ (high >> 16)) & 0xFFFF;
    state_ = (state_ & 0xFF) | (mixed << 8);
}

double RoundHalfEven(double value) {
    // nearbyint rounds in the current mode, which is round-to-nearest-even unless changed.
    return std::nearbyint(value);
}

std::string NumberText(double value) {
    if (value == 0) return "0";  // also for -0
    char buffer[64];
    // General format with precision 15 switches to exponent form for large or small magnitudes:
    // 0.1 gives "0.1" and 1e20 gives "1e+20".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::string NumberTextWithSign(double value) {
    std::string text = NumberText(value);
    if (text[0] != '-') text.insert(text.begin(), ' ');
    return text;
}

double Val(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);

    if (s.size() >= 2 && s[0] == '&') {
        // OR with 0x20 lowercases an ASCII letter, so "&H" and "&h" both select hexadecimal.
        const char kind = static_cast<char>(s[1] | 0x20);
        int base = kind == 'h' ? 16 : kind == 'o' ? 8 : 0;
        std::size_t pos = base ? 2 : 1;
        if (!base) base = 8;  // "&17" is octal too
        std::int64_t v = 0;
        bool any = false;
        for (; pos < s.size(); ++pos) {
            int d;
            const char c = s[pos];
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                d = (c | 0x20) - 'a' + 10;
            else
                break;
            if (d >= base) break;
            v = v * base + d;
            any = true;
            if (v > 0xFFFFFFFFLL) break;
        }
        if (!any) return 0;
        // Hexadecimal and octal constants of up to 16 bits are Integers, up to 32 bits Longs: signed.
        if (v <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(v));
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }

    // Longest prefix of the form [sign] digits [. digits] [(E|D) [sign] digits].
    std::size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        number.push_back(s[i++]);
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        number.push_back(s[i++]);
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            number.push_back(s[i++]);
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
        bool expDigits = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            exponent.push_back(s[j++]);
            expDigits = true;
        }
        // An E or D without digits is not part of the number: "12E" reads as 12, and "1.5D3" as
        // 1500.
        if (expDigits) number += exponent;
    }
    const char* first = number.data();
    // from_chars accepts a leading "-" but not "+", so the plus is stepped over.
    if (*first == '+') ++first;
    double value = 0;
    const auto result = std::from_chars(first, number.data() + number.size(), value);
    // A number past the double range, such as "1E400", throws Overflow instead of returning
    // infinity.
    if (result.ec == std::errc::result_out_of_range) throw RuntimeError(ErrOverflow, "Val: number too large");
    return value;
}

}  // namespace dorvane
