/*
 * Text helpers that work on ASCII bytes only, plus random letter-and-digit names drawn from the
 * State's runtime generator. They also build display forms for folder names, thousands, plurals
 * and months. The in-place forms, FormatFolderName and FormatThousands, change their argument as
 * well as returning a result.
 */
#include "core/Text.h"

#include <array>

#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"

namespace dorvane {

// When first is found, find_last_not_of cannot return npos; "  ab " gives "ab".
std::string_view TrimView(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string UCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Capitalised(std::string_view text) {
    std::string out = LCase(text);
    if (!out.empty()) out[0] = UCase(out.substr(0, 1))[0];
    return out;
}

// Rejection sampling: each draw is scaled and rounded to a code, and codes outside 0-9, A-Z and
// a-z are thrown away. The number of draws per call therefore varies, and the loop ends only once
// length characters are kept.
std::string DrawAlnum(RuntimeRandom& random, int length) {
    std::string out;
    if (length < 1) return out;
    out.reserve(static_cast<std::size_t>(length));
    while (out.size() < static_cast<std::size_t>(length)) {
        // The runtime multiplies in single precision, then rounds halves to even.
        const float scaled = random.Next() * 255.0f;
        const int code = static_cast<int>(RoundHalfEven(scaled));
        const bool digit = code >= '0' && code <= '9';
        const bool upper = code >= 'A' && code <= 'Z';
        const bool lower = code >= 'a' && code <= 'z';
        if (digit || upper || lower) out.push_back(static_cast<char>(code));
    }
    return out;
}

std::string RandomAlnum(State& st, int length, int seed) {
    RandomOf(st).Rnd(-1);
    if (seed != 0) {
        const std::string time = TimeText();  // "HH:MM:SS"
        // Only minutes and seconds are used, so seed 5 at 12:34:56 seeds 5 + 34*60 + 56 = 2101,
        // and the same seed gives the same seed value again an hour later.
        const double minutes = Val(time.substr(3, 2));
        const double seconds = Val(time.substr(time.size() - 2));
        RandomOf(st).Randomize(seed + (minutes * 60 + seconds));
    } else {
        RandomOf(st).Randomize(Timer());
    }
    return DrawAlnum(RandomOf(st), length);
}

bool IsSystemExtension(std::string_view ext) {
    constexpr std::string_view systemExtensions =
        "386*dat*dll*drv*ini*lnk*oca*ocx*old*pwa*pwl*pif*scf*sys*vxd";
    return systemExtensions.find(ext) != std::string_view::npos;
}

std::string FormatFolderName(std::string& name) {
    name = LCase(name);
    if (!name.empty()) name[0] = UCase(name.substr(0, 1))[0];
    // The length is tested after the case change and counts bytes, so a multi-byte name reaches
    // the limit sooner than its character count suggests.
    if (name.size() > 21) return "THE";
    return "<" + NameInText(name) + ">";
}

std::string PluralS(long n) {
    return n == 1 ? "" : "s";
}

std::string FormatThousands(std::string& digits) {
    digits = Trim(digits);
    if (digits.size() <= 3) return digits;
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    // lead is the size of the first group: "1234567" has lead 1, so commas go before indices 1 and
    // 4, giving "1,234,567"; "123456" (lead 0) gives "123,456".
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string MonthName(int month) {
    static constexpr std::array<std::string_view, 12> names{"January",   "February", "March",    "April",
                                                            "May",       "June",     "July",     "August",
                                                            "September", "October",  "November", "December"};
    // Guards the index: 0, 13 or a negative month give "" instead of reading outside the table.
    if (month < 1 || month > 12) return {};
    return std::string(names[static_cast<std::size_t>(month - 1)]);
}

}  // namespace dorvane
