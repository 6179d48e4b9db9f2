#include <gtest/gtest.h>

#include "core/Messages.h"
#include "core/State.h"
#include "support/ScriptedUi.h"

namespace dorvane {
namespace {

TEST(Messages, ShowMessageSetsTheCellsAndNeverReturnsAnEarlierAnswer) {
    State st;
    testing::ScriptedUi ui;
    ui.messageAnswers = {AnswerYes};
    EXPECT_EQ(ShowMessage(st, ui, "\nFIRST ?", ButtonsYesNo), AnswerYes);
    // The second dialog is closed without a button: the Yes of the first must not come back.
    EXPECT_EQ(ShowMessage(st, ui, "\nSECOND ?", ButtonsYesNo), AnswerNone);
    EXPECT_EQ(st.Dialog.MessageAnswer, AnswerNone);
    ui.messageAnswers = {AnswerNo};
    EXPECT_EQ(ShowMessage(st, ui, "\nTHIRD"), AnswerNo);

    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\nFIRST ?", "\nSECOND ?", "\nTHIRD"}));
    EXPECT_EQ(ui.messageButtons, (std::vector<int>{ButtonsYesNo, ButtonsYesNo, ButtonsOk}));
    EXPECT_EQ(st.Dialog.MessageText, "\nTHIRD");
    EXPECT_EQ(st.Dialog.MessageButtons, ButtonsOk);
}

}  // namespace
}  // namespace dorvane
