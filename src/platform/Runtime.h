#pragma once
// The language runtime's numerics that stored files depend on: its pseudo-random generator, its
// number-to-text conversion, Val, and rounding. Every value here reaches a file name, a key or a
// verifier somewhere, so each is exact and locale-free.

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvane {

// The runtime's 24-bit linear congruential generator (Rnd / Randomize).
class RuntimeRandom {
  public:
    static constexpr std::uint32_t StartState = 327680;

    // Rnd(argument): positive (or omitted) gives the next value, 0 repeats the last value,
    // a negative argument resets the state from the argument's single-precision bits and advances.
    float Rnd(double argument = 1.0);
    float Next();
    // Randomize n: keeps the low byte of the state and mixes the upper 32 bits of the double n
    // into bits 8-23.
    void Randomize(double seed);
    // Back to the state of a fresh process.
    void Reset() { state_ = StartState; }

    std::uint32_t State() const { return state_; }

  private:
    void Advance();

    std::uint32_t state_ = StartState;
};

// Round to the nearest whole number, halves to the even one (the runtime's CInt/CLng rounding).
double RoundHalfEven(double value);

// The runtime's number text: at most 15 significant digits, "." as decimal point, no blanks.
std::string NumberText(double value);
// The display form (Str): one leading blank for a non-negative number.
std::string NumberTextWithSign(double value);

// The runtime's Val: blanks, tabs and line feeds are ignored anywhere; reads the longest leading
// number (sign, digits, point, exponent with E or D; &H and &O prefixes) and gives 0 when none.
double Val(std::string_view text);

}  // namespace dorvane
