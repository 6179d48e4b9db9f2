#pragma once
// The password manager rows part of the shared state (see core/State.h).

#include <array>
#include <string>

#include "platform/SecretBytes.h"

namespace dorvane {

// The password manager's eight rows: a row is used while its base name is not empty.
struct ManagerSlots {
    static constexpr int Count = 8;
    std::array<std::string, Count> ManagerFileBases{};
    std::array<SecretBytes, Count> ManagerPasswords{};
    std::array<std::string, Count> ManagerFolderNames{};
};

}  // namespace dorvane
