#pragma once
// Switches the C locale to one with a decimal comma for the life of the object, building one in a
// temporary directory when the system has none installed; back to "C" afterwards. Texts that reach
// file names and verifiers must not change under it.

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace dorvane::testing {

class DecimalCommaLocale {
  public:
    DecimalCommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"}) {
            if (Try(name)) return;
        }
        const std::string dir = home_.Path("locale");
        std::filesystem::create_directories(dir);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        localePath_ = std::make_unique<ScopedEnv>("LOCPATH", dir);
        Try("de_DE.UTF-8");
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, "C"); }
    bool Active() const { return active_; }

  private:
    bool Try(const char* name) {
        if (!std::setlocale(LC_ALL, name)) return false;
        active_ = std::string(std::localeconv()->decimal_point) == ",";
        if (!active_) std::setlocale(LC_ALL, "C");
        return active_;
    }
    TempHome home_;
    std::unique_ptr<ScopedEnv> localePath_;
    bool active_ = false;
};

}  // namespace dorvane::testing
