/*
 * Implements the scripted Ui. Each dialog takes its next answer from a queue and appends what it
 * showed to the public record vectors. A test fills the queues before running the engine and reads
 * the vectors afterwards.
 */
#include "support/ScriptedUi.h"

#include <utility>

#include "core/state/Color.h"
#include "core/state/DialogExchange.h"

namespace dorvane::testing {

void ScriptedUi::ShowMessageForm(DialogExchange& cells) {
    messages.push_back(cells.MessageText);
    messageButtons.push_back(cells.MessageButtons);
    messageDefaults.push_back(cells.MessageDefault);
    if (!messageAnswers.empty()) {
        // AnswerByEnter resolves to whatever default the caller put in the cells. With no answer
        // left, MessageAnswer keeps what the caller stored.
        cells.MessageAnswer =
            messageAnswers.front() == AnswerByEnter ? cells.MessageDefault : messageAnswers.front();
        messageAnswers.pop_front();
    }
}

void ScriptedUi::ShowInfoBox(const std::string& title, const std::string& text, bool) {
    infoBoxes.push_back(title + "|" + text);
}

void ScriptedUi::ShowWarningBox(const std::string& title, const std::string& text) {
    warningBoxes.push_back(title + "|" + text);
    // A warning is recorded as an info box too, so infoBoxes holds every box shown.
    infoBoxes.push_back(title + "|" + text);
}

void ScriptedUi::ShowEnterForm(DialogExchange& cells) {
    enterPrompts.push_back(cells.EnterPrompt);
    if (enterAnswers.empty()) {
        cells.EnterText.clear();
    } else {
        cells.EnterText = enterAnswers.front();
        enterAnswers.pop_front();
    }
}

void ScriptedUi::ShowWaitForm(const DialogExchange& cells) {
    waitTexts.push_back(cells.WaitText);
    waitShown = true;
}

void ScriptedUi::ShowWaitPercentage(long percent) {
    percentages.push_back(percent);
}
void ScriptedUi::UnloadWaitForm() {
    waitShown = false;
}
void ScriptedUi::PaintBar(int barType, Color barColor, long value, long maximum) {
    barValues.push_back(value);
    if (progressBar) progressBar(barType, barColor, value, maximum);
}
void ScriptedUi::SetProgressBar(ProgressBarPainter bar) {
    progressBar = std::move(bar);
}
void ScriptedUi::SetBusy(bool busy) {
    // busyDepth returns to zero only when each SetBusy(true) has been matched by a SetBusy(false).
    busyDepth += busy ? 1 : -1;
}
void ScriptedUi::Beep() {
    ++beeps;
}
void ScriptedUi::LetEventsRun() {
    ++eventTurns;
}
void ScriptedUi::Sleep(int milliseconds) {
    sleeps.push_back(milliseconds);
}
void ScriptedUi::EndProcess(int exitCode) {
    // Throwing stands in for ending the program, so a test catches ProcessEnded and reads
    // exitCode.
    throw ProcessEnded(exitCode);
}

}  // namespace dorvane::testing
