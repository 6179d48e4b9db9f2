/*
 * These tests pin the runtime helpers to fixed expected values. They cover the RuntimeRandom
 * sequence with its reset and reseed rules, number-to-text and text-to-number conversion,
 * half-even rounding, and the errno to runtime error mapping.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

namespace dorvane {
namespace {

TEST(RuntimeRandom, StartSequenceAndNegativeReset) {
    RuntimeRandom random;
    // A fresh generator starts from a fixed state, so its first values are constants.
    EXPECT_FLOAT_EQ(random.Rnd(), 0.7055475f);
    EXPECT_FLOAT_EQ(random.Rnd(), 0.533424f);
    EXPECT_FLOAT_EQ(random.Rnd(), 0.5795186f);
    EXPECT_FLOAT_EQ(random.Rnd(0), 0.5795186f);  // 0 repeats the last value

    RuntimeRandom fresh;
    fresh.Rnd();
    EXPECT_FLOAT_EQ(fresh.Rnd(-1), 0.224007f);  // a negative argument resets whatever came before
    RuntimeRandom other;
    EXPECT_FLOAT_EQ(other.Rnd(-1), 0.224007f);
}

TEST(RuntimeRandom, RandomizeIsRepeatableAfterNegativeReset) {
    RuntimeRandom a, b;
    // A negative reset followed by Randomize with the same seed gives identical sequences, however
    // many values were drawn before.
    a.Rnd(-1);
    a.Randomize(1234);
    b.Rnd();
    b.Rnd();
    b.Rnd(-1);
    b.Randomize(1234);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Rnd(), b.Rnd());
    // Randomize keeps the low byte of the state and changes bits 8-23 only.
    RuntimeRandom c;
    const auto before = c.State();
    c.Randomize(98765.4321);
    EXPECT_EQ(c.State() & 0xFF, before & 0xFF);
}

// NumberTextWithSign puts a space before non-negative values and keeps the minus otherwise. 1/3
// shows 15 significant digits, and whole numbers get no decimal point.
TEST(RuntimeNumbers, NumberTextForms) {
    const struct {
        double value;
        const char* plain;
        const char* withSign;
    } cases[] = {
        {0, "0", " 0"},
        {5, "5", " 5"},
        {-2, "-2", "-2"},
        {33, "33", " 33"},
        {0.5, "0.5", " 0.5"},
        {1.0 / 3, "0.333333333333333", " 0.333333333333333"},
        {123456.789, "123456.789", " 123456.789"},
        {16000, "16000", " 16000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText(c.value), c.plain) << c.value;
        EXPECT_EQ(NumberTextWithSign(c.value), c.withSign) << c.value;
    }
}

// Val skips spaces even between digits ("1 2 3" is 123) and reads leading zeros as decimal. It
// takes D as an exponent, &H as hex and &O as octal. "&HFFFF" gives -1, so four hex digits are
// read as a 16-bit signed value. A bare "e" is ignored, and a second point ends the number.
TEST(RuntimeNumbers, ValReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},       {"abc", 0},    {"  42 ", 42}, {"1 2 3", 123},    {"-7.5x", -7.5},
        {"0701", 701}, {"1e3", 1000}, {"2D2", 200},  {"&HFF", 255},     {"&HFFFF", -1},
        {"&O17", 15},  {".5", 0.5},   {"12e", 12},   {"3.14.15", 3.14},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(RuntimeNumbers, LocaleDoesNotChangeNumberText) {
    const std::string before = NumberText(1234.5678);
    // The check runs only if a comma-decimal locale can be set, and "C" is restored afterwards.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        EXPECT_EQ(NumberText(1234.5678), before);
        EXPECT_DOUBLE_EQ(Val("1234.5678"), 1234.5678);
        std::setlocale(LC_ALL, "C");
    }
    EXPECT_EQ(before, "1234.5678");
}

TEST(RuntimeNumbers, RoundHalfEven) {
    // Ties go to the even neighbour: 0.5 gives 0, 2.5 gives 2 and -2.5 gives -2, while 2.6 rounds
    // up to 3.
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(RuntimeErrors, ErrnoMapsToRuntimeNumbers) {
    EXPECT_EQ(RuntimeErrorFromErrno(ENOENT), ErrFileNotFound);
    EXPECT_EQ(RuntimeErrorFromErrno(ENOSPC), ErrDiskFull);
    EXPECT_EQ(RuntimeErrorFromErrno(EACCES), ErrPermissionDenied);
    // EROFS maps to ErrPathFileAccess rather than ErrPermissionDenied.
    EXPECT_EQ(RuntimeErrorFromErrno(EROFS), ErrPathFileAccess);
    EXPECT_EQ(RuntimeErrorFromErrno(EIO), ErrDeviceIo);
    EXPECT_EQ(RuntimeErrorFromErrno(ENXIO), ErrDeviceUnavailable);
}

}  // namespace
}  // namespace dorvane
