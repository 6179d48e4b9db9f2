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
        seen.push_back(std::to_string(d.PasswordKind) + "|" +
                       (d.PasswordAsked == PasswordAsk::New ? "1" : "2") + "|" + d.DialogCaption + "|" +
                       d.PasswordPrompt + "|" + (d.MemoPickAllowed ? "-1" : "0") + "|" +
                       (d.PasswordIsNew ? "-1" : "0"));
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
        PasswordAsk ask;
        RememberedPassword remembered;
        std::string seen;
    };
    const Case cases[] = {
        {PasswordKindFile, PasswordAsk::New, Offered, "1|1|Caption|Prompt|-1|0"},
        {PasswordKindFolder, PasswordAsk::Existing, Offered, "2|2|Caption|Prompt|-1|0"},
        {PasswordKindFolder, PasswordAsk::Existing, NotOffered, "2|2|Caption|Prompt|-1|-1"},
        {PasswordKindManager, PasswordAsk::Existing, NotOffered, "3|2|Caption|Prompt|-1|-1"},
        {PasswordKindMemo, PasswordAsk::New, NotOffered, "4|1|Caption|Prompt|0|-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        State st;
        RecordingHost host(st);
        EXPECT_TRUE(AskPassword(st, host, {c.kind, c.ask, "Caption", "Prompt", c.remembered}));
        EXPECT_EQ(host.seen, std::vector<std::string>{c.seen});
        EXPECT_EQ(st.Dialog.PasswordIsNew, false);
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
        EXPECT_EQ(
            AskPassword(st, host, {PasswordKindFolder, PasswordAsk::Existing, "Open folder", "Password"}),
            c.asked);
    }
}

}  // namespace
}  // namespace dorvane
