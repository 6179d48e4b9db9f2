#pragma once
// Where the folder stream's reader takes its elements from: the block records or the decoded
// blocks of a compressed body.

#include <cstddef>
#include <string_view>

namespace dorvane {

class StreamTaker {
  public:
    virtual ~StreamTaker() = default;
    // The next size bytes of the stream; valid until the next call. Throws DamagedFolderFile when
    // the body cannot give them.
    virtual std::string_view Take(std::size_t size) = 0;
};

}  // namespace dorvane
