// The Password Memo file, read under a fixed password. The reader never throws, never changes the
// file, answers records only for a file it accepts, and what it accepts saves and reads back alike.
#include <string>

#include "core/State.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoFile.h"
#include "support/FuzzSupport.h"

namespace dorvane::fuzz {

namespace {

// Returns false as soon as any of the Count slots has a non-empty password, description or
// account. A refused read must pass this, so a refusal can never hand back part of the file's
// records.
bool AllEmpty(const MemoRecords& r) {
    for (int i = 0; i < MemoRecords::Count; ++i)
        if (!r.MemoPasswords[i].empty() || !r.MemoDescriptions[i].empty() || !r.MemoAccounts[i].empty())
            return false;
    return true;
}

// Compares all three fields slot by slot. The round trip below checks records, not bytes, because
// the saved bytes need not equal the input that was accepted.
bool SameRecords(const MemoRecords& a, const MemoRecords& b) {
    for (int i = 0; i < MemoRecords::Count; ++i)
        if (a.MemoPasswords[i] != b.MemoPasswords[i] || a.MemoDescriptions[i] != b.MemoDescriptions[i] ||
            a.MemoAccounts[i] != b.MemoAccounts[i])
            return false;
    return true;
}

}  // namespace

void CheckOne(std::string_view input) {
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    State st = PreparedState();
    // This is the same literal as MemoPassword in FuzzKeys.h, so the memo seeds written under that
    // password open here. It is static, so the key is derived once per process and not once per
    // input.
    static const SecretBytes key = MemoKeyPrefix("Tea for 2");
    const std::string path = st.Paths.WinDir + "/Dorvane.mem";
    WriteFile(path, input);

    const MemoReadResult read = ReadMemoFile(st, path, key);
    scratch.RequireNothingOutside();
    Require(ReadFile(path) == input, "the memo reader changed the file");
    // The window folder may hold only the input file and the tmp entry it already had. Any other
    // name means the reader wrote something and left it.
    Require(NamesIn(st.Paths.WinDir) == std::vector<std::string>{"Dorvane.mem", "tmp"},
            "the memo reader left a file");
    // The file was just written and exists, so every outcome here comes from its content, and
    // reporting it as unreadable is wrong.
    Require(read.Status != MemoReadStatus::Unreadable, "a readable memo file reported unreadable");
    // Any other status that is not Ok is a refusal of the content.
    if (read.Status != MemoReadStatus::Ok) {
        Require(AllEmpty(read.Records), "a refused memo answered records");
        return;
    }
    // Every field of an accepted file must fit MemoFieldLimit, checked for each slot.
    for (int i = 0; i < MemoRecords::Count; ++i)
        Require(read.Records.MemoPasswords[i].size() <= MemoFieldLimit &&
                    read.Records.MemoDescriptions[i].size() <= MemoFieldLimit &&
                    read.Records.MemoAccounts[i].size() <= MemoFieldLimit,
                "a memo field longer than a field may be");
    // The accepted records are saved over the input and read again. The second read must be Ok and
    // must give back the same records.
    const std::string saved = MemoSavedBytes(st, key, read.Records);
    WriteFile(path, saved);
    const MemoReadResult again = ReadMemoFile(st, path, key);
    Require(again.Status == MemoReadStatus::Ok && SameRecords(again.Records, read.Records),
            "accepted memo records do not save and read back alike");
}

}  // namespace dorvane::fuzz
