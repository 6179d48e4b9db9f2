#include "core/PasswordDialog.h"
#include "core/State.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvane {
namespace {

// A password dialog that records the cells it finds and answers as told.
class RecordingHost : public PasswordDialogHost {
  public:
    explicit RecordingHost(State& st) : st_(st) {}

    bool accepts = true;
    std::string strongKey = "a strong key";  // what an answer leaves in the key set
    std::vector<std::string> seen;           // "kind|action|caption|prompt|memo pick|is new"

    bool ShowPasswordDialog() override {
        const DialogExchange& d = st_.Dialog;
        seen.push_back(std::to_string(d.PasswordKind) + "|" + std::to_string(d.EncryptionAction) + "|" +
                       d.DialogCaption + "|" + d.PasswordPrompt + "|" + std::to_string(d.MemoPickAllowed) +
                       "|" + std::to_string(d.PasswordIsNew));
        st_.Keys.StrongKey = strongKey;
        return accepts;
    }

  private:
    State& st_;
};

// Each kind reaches the dialog with its own buttons: the memo button for every password but the
// memo's own, the memory button unless the caller keeps it away, and that only for this dialog.
TEST(PasswordDialog, EachKindReachesTheDialogWithItsButtons) {
    using enum RememberedPassword;
    struct Case {
        PasswordKindCode kind;
        int action;
        RememberedPassword remembered;
        std::string seen;
    };
    const Case cases[] = {
        {PasswordKindFile, 1, Offered, "1|1|Caption|Prompt|-1|0"},
        {PasswordKindFolder, 2, Offered, "2|2|Caption|Prompt|-1|0"},
        {PasswordKindFolder, 2, NotOffered, "2|2|Caption|Prompt|-1|-1"},
        {PasswordKindManager, 2, NotOffered, "3|2|Caption|Prompt|-1|-1"},
        {PasswordKindMemo, 1, NotOffered, "4|1|Caption|Prompt|0|-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        State st;
        RecordingHost host(st);
        EXPECT_TRUE(AskPassword(st, host, c.kind, c.action, "Caption", "Prompt", c.remembered));
        EXPECT_EQ(host.seen, std::vector<std::string>{c.seen});
        EXPECT_EQ(st.Dialog.PasswordIsNew, 0);
    }
}

// Only a password the dialog accepted and that gave keys lets the caller go on.
TEST(PasswordDialog, OnlyAnAcceptedPasswordWithKeysCounts) {
    struct Case {
        bool accepts;
        const char* strongKey;
        bool asked;
    };
    const Case cases[] = {
        {true, "a strong key", true}, {true, "", false}, {false, "", false}, {false, "k", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.accepts ? "accepted, key " : "cancelled, key ") + c.strongKey);
        State st;
        RecordingHost host(st);
        host.accepts = c.accepts;
        host.strongKey = c.strongKey;
        EXPECT_EQ(AskPassword(st, host, PasswordKindFolder, 2, "Open folder", "Password"), c.asked);
    }
}

}  // namespace
}  // namespace dorvane
