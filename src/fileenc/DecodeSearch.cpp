/*
 * A three-state flag in the lists: Start resets it, each decode listing updates it, and End
 * reports whether only empty listings came, then resets it.
 */
#include "fileenc/DecodeSearch.h"

#include "core/StateParts.h"
#include "core/state/Lists.h"

namespace dorvane {

void StartDecodeSearch(State& st) {
    ListsOf(st).DecodeSearch = DecodeSearchResult::NotLooked;
}

void NoteDecodeListing(State& st, int listed) {
    DecodeSearchResult& found = ListsOf(st).DecodeSearch;
    // Any listing with archives settles FoundItsOwn for good; empty listings can never undo it.
    if (listed > 0)
        found = DecodeSearchResult::FoundItsOwn;
    else if (found == DecodeSearchResult::NotLooked)
        found = DecodeSearchResult::NoneOfItsOwn;
}

bool EndDecodeSearch(State& st) {
    const bool foundNothing = ListsOf(st).DecodeSearch == DecodeSearchResult::NoneOfItsOwn;
    StartDecodeSearch(st);
    return foundNothing;
}

}  // namespace dorvane
