#include "core/HelpSet.h"

namespace dorvane {

// Joins lines with CR LF between them and none after the last, so {"a","b"} gives "a\r\nb".
std::string HelpLines(std::initializer_list<std::string_view> lines) {
    std::string text;
    bool first = true;
    for (const std::string_view line : lines) {
        if (!first) text += HelpLineBreak;
        text += line;
        first = false;
    }
    return text;
}

void FillHelp(Help& help, const char* heading, std::vector<std::pair<std::string, std::string>> topics) {
    // The cells are reset first so topics of an earlier help set do not linger.
    help = Help();
    help.HelpHeading = heading;
    help.HelpTopicCount = static_cast<int>(topics.size());
    // Topics are stored from index 1, and the i + 1 bound drops any topic past the arrays' last
    // slot.
    for (std::size_t i = 0; i < topics.size() && i + 1 < help.HelpTopicTitles.size(); ++i) {
        help.HelpTopicTitles[i + 1] = std::move(topics[i].first);
        help.HelpTopicTexts[i + 1] = std::move(topics[i].second);
    }
}

}  // namespace dorvane
