// An archive file as someone else may send it: the trailer probe, the decoding list, the decoder
// into an output folder, and the clean-up that cuts an archive off its carrier. The input file is
// only read until the clean-up, members land in the output folder alone, every refusal is told
// to the user, and the clean-up leaves either the file as it was or exactly its first bytes.
#include <deque>
#include <string>

#include "core/State.h"
#include "fileenc/ArchiveDecoder.h"
#include "fileenc/ArchiveLister.h"
#include "fileenc/ArchiveProbe.h"
#include "fileenc/CarrierCleanUp.h"
#include "support/FuzzKeys.h"
#include "support/FuzzSupport.h"
#include "support/ScriptedArchiveUi.h"
#include "support/ScriptedUi.h"

namespace dorvane::fuzz {

namespace {

// Answers Yes to an overwrite (a member named twice), then No, then Cancel, so each road is taken.
class AnsweringArchiveUi : public testing::ScriptedArchiveUi {
  public:
    AnsweringArchiveUi() { answers = {OverwriteAnswer::Yes, OverwriteAnswer::No, OverwriteAnswer::Cancel}; }
};

}  // namespace

void CheckOne(std::string_view input) {
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    State st = PreparedState();
    SetArchiveKeys(st);
    testing::ScriptedUi ui;
    AnsweringArchiveUi aui;
    const std::string arch = scratch.Dir("arch");
    const std::string out = scratch.Dir("out");
    const std::string name = "input.bin";
    const std::string path = arch + "/" + name;
    WriteFile(path, input);

    const ArchiveProbe probe = ProbeArchiveFile(st, path);
    Require(probe.FileLength == static_cast<std::int64_t>(input.size()), "the probe saw another length");
    // The probe only reads the trailer's fields (a count or a start may be anything); the decoder
    // judges them.
    Require(probe.Standard == StandardNone || probe.TrailerLength <= probe.FileLength,
            "the probe accepted a trailer longer than the file");

    st.Dialog.WorkFolder = arch + "/";
    // The list's cells are sized to this many names at every listing; the folder holds one.
    st.Look.MaxFolderFiles = 4;
    Require(ListFolderFiles(st, ui, aui, FileEncryptionMode::Decode) == ListOutcome::Listed,
            "the archive folder could not be listed");
    Require((st.Lists.ListedFileCount == 1) == (probe.Standard != StandardNone),
            "the decoding list disagrees with the probe");

    DecodeRequest request{arch, out, name, ArchiveHost::FileSelectionList};
    st.Lists.EncryptionMode = FileEncryptionMode::Decode;
    const DecodeOutcome decoded = DecodeArchive(st, ui, aui, request);
    scratch.RequireNothingOutside();
    Require(ReadFile(path) == input, "the decoder changed the archive");
    Require(NamesIn(arch) == std::vector<std::string>{name}, "the decoder wrote beside the archive");
    Require(NamesIn(st.Paths.TempDir).empty(), "the decoder left a work file");
    for (const std::string& entry : TreeBelow(out))
        Require(entry.find('/') == std::string::npos, "a member was written outside the output folder");
    const bool refused = decoded == DecodeOutcome::Failed || decoded == DecodeOutcome::PasswordRefused;
    if (refused)
        Require(!ui.infoBoxes.empty() || !ui.messages.empty(), "a failed decode told the user nothing");
    if (decoded == DecodeOutcome::PasswordRefused)
        Require(TreeBelow(out).empty(), "a decode the password could not read wrote a member");
    if (probe.Standard == StandardNone) Require(refused, "a file of no archive was decoded");

    st.Lists.DecodedFileName = name;
    const CleanUpResult cleaned = CleanUpCarrier(st, ui);
    scratch.RequireNothingOutside();
    Require(NamesIn(arch) == std::vector<std::string>{name}, "the clean-up left a file beside the carrier");
    const std::string after = ReadFile(path);
    if (cleaned == CleanUpResult::CleanedUp) {
        Require(probe.Standard != StandardNone && probe.Kind == ArchiveType::Carrier,
                "the clean-up cut a file that is no carrier");
        Require(after.size() < input.size() && input.compare(0, after.size(), after) == 0,
                "the clean-up left more than the carrier's own bytes");
    } else {
        Require(after == input, "a refused clean-up changed the file");
    }
}

}  // namespace dorvane::fuzz
