#pragma once
// The help texts part of the shared state (see core/State.h).

#include <array>
#include <string>

namespace dorvane {

struct Help {
    std::string HelpHeading;
    std::array<std::string, 21> HelpTopicTitles{};
    std::array<std::string, 21> HelpTopicTexts{};
    int HelpTopicCount = 0;
};

}  // namespace dorvane
