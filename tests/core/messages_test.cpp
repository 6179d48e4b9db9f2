/*
 * Checks that `ShowMessage` stores its text and buttons in `st.Dialog`, shows them through the
 * scripted UI, and returns only the answer given to that dialog.
 */
#include <gtest/gtest.h>

#include "core/Messages.h"
#include "core/State.h"
#include "support/ScriptedUi.h"

namespace dorvane {
namespace {

TEST(Messages, ShowMessageSetsTheCellsAndNeverReturnsAnEarlierAnswer) {
    State st;
    testing::ScriptedUi ui;
    // One scripted answer, so it is used up by the first dialog.
    ui.messageAnswers = {Answer::Yes};
    EXPECT_EQ(ShowMessage(st, ui, "\nFIRST ?", MessageKind::YesNo), Answer::Yes);
    // The second dialog is closed without a button: the Yes of the first must not come back.
    EXPECT_EQ(ShowMessage(st, ui, "\nSECOND ?", MessageKind::YesNo), Answer::None);
    // The answer cell is reset, so a stale Yes cannot leak to the next caller.
    EXPECT_EQ(st.Dialog.MessageAnswer, Answer::None);
    ui.messageAnswers = {Answer::No};
    // Called without a kind, it shows the Ok buttons; the returned answer is whatever the UI
    // scripted.
    EXPECT_EQ(ShowMessage(st, ui, "\nTHIRD"), Answer::No);

    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\nFIRST ?", "\nSECOND ?", "\nTHIRD"}));
    EXPECT_EQ(ui.messageButtons,
              (std::vector<MessageButtonSet>{MessageButtonSet::YesNo, MessageButtonSet::YesNo,
                                             MessageButtonSet::Ok}));
    // The dialog cells hold the most recent message.
    EXPECT_EQ(st.Dialog.MessageText, "\nTHIRD");
    EXPECT_EQ(st.Dialog.MessageButtons, MessageButtonSet::Ok);
}

}  // namespace
}  // namespace dorvane
