// Every Yes/No question the program asks, with what its Yes does and the answer Enter gives. The
// table is compared with the call sites found in src/, so a question added, or one whose text or
// kind changed, fails here until its row says what Enter does to it. A new question passes the
// MessageKind that fits (core/Messages.h) and gets the row the failure prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/Messages.h"

namespace dorvane {
namespace {

struct Question {
    std::string file;      // below src/
    std::string text;      // the text argument as the source spells it, blanks collapsed
    std::string kind;      // what Yes does: the MessageKind named at the call
    std::string enterKey;  // the answer Enter gives

    bool operator<(const Question& o) const {
        return std::tie(file, text, kind) < std::tie(o.file, o.text, o.kind);
    }
};

// The Yes/No/Cancel box of a file that already exists asks before replacing it: its calls are
// listed as YesDestroys, and the box's default button is No.
const std::vector<Question> Questions = {
    {"fileenc/ArchiveDecoder.cpp", R"(OverwriteText(target, head))", "YesDestroys",
     "No"},  // the Yes/No/Cancel box
    {"fileenc/DroppedFileHandler.cpp", R"("\n\nARE YOU SURE TO ERASE SELECTED FILE" + plural + " ?")",
     "YesDestroys", "No"},
    {"fileenc/EncryptionDriver.cpp",
     R"("\n\n" + NameInText(final) + " ALREADY EXISTS.\n\nDO YOU WANT TO REPLACE IT ?")", "YesDestroys",
     "No"},
    {"fileenc/EncryptionDriver.cpp", R"(EncryptionDoneQuestion(ListsOf(st).SelectedFileCount))",
     "YesDestroys", "No"},
    {"fileenc/TrashWipe.cpp", R"("\n\nARE YOU SURE TO WIPE THE RECYCLE BIN ?")", "YesDestroys", "No"},
    {"fileenc/forms/FormWipe.cpp",
     R"(lists.SelectedFileCount == 1 ? "\n\nARE YOU SURE TO ERASE SELECTED FILE ?" : "\n\nARE YOU SURE TO ERASE SELECTED FILES ?")",
     "YesDestroys", "No"},
    {"folder/FileListExtract.cpp", R"(OverwriteQuestion(folder, target, head))", "YesDestroys",
     "No"},  // the Yes/No/Cancel box
    {"folder/FolderCommands.cpp", R"(ForgottenToCloseQuestion)", "YesActs", "No"},
    {"folder/FolderDeletion.cpp", R"(DeleteOpenFolderQuestion)", "YesDestroys", "No"},
    {"folder/FolderDeletion.cpp", R"(EncryptedFilesNotFoundQuestion)", "YesDestroys", "No"},
    {"folder/FolderDeletion.cpp", R"(EraseAllQuestion)", "YesDestroys", "No"},
    {"folder/FolderDeletion.cpp", R"(EraseAllQuestion)", "YesDestroys", "No"},
    {"folder/backup/MakeBackup.cpp", R"("\nCHANGE DISK !\n\nDO YOU WANT TO PROCEED ?")", "YesActs", "No"},
    {"folder/backup/MakeBackup.cpp", R"("\nYOU MUST FORMAT FLOPPY DISK !\n\nDO YOU WANT TO PROCEED ?")",
     "YesDestroys", "No"},
    {"folder/backup/MakeBackup.cpp", R"(question)", "YesActs",
     "No"},  // "BACKUP ON 3.5 DRIVE: n DISKS ... PROCEED ?"
    {"folder/backup/RestoreBackup.cpp", R"("\nRESTORE:     OK !\n\nDO YOU WANT TO DELETE BACKUP FILE ?")",
     "YesDestroys", "No"},
    {"folder/backup/RestoreBackup.cpp", R"(question)", "YesActs",
     "No"},  // "INSERT BACKUP DISK NUMBER n ... PROCEED ?"
    {"folder/forms/FormRecover.cpp", R"(DeleteSessionQuestion(name))", "YesDestroys", "No"},
    {"folder/forms/FormRecover.cpp", R"(RecoverEmptySessionQuestion)", "YesDestroys", "No"},
    {"folder/forms/FormRecover.cpp", R"(hasData ? RecoverQuestionWithData : RecoverQuestionWithoutData)",
     "YesDestroys", "No"},
    {"folder/manager/ManagerCommand.cpp", R"(CreateQuestion)", "YesActs", "No"},
    {"folder/manager/ManagerCommand.cpp", R"(DeleteOpenFolderQuestion)", "YesDestroys", "No"},
    {"folder/manager/ManagerCommand.cpp", R"(EncryptedFilesNotFoundQuestion)", "YesDestroys", "No"},
    {"folder/manager/ManagerCommand.cpp", R"(EraseConfirmQuestion)", "YesDestroys", "No"},
    {"folder/manager/ManagerCommand.cpp", R"(EraseQuestion)", "YesDestroys", "No"},
    {"folder/manager/ManagerCommand.cpp", R"(FolderOpenQuestion)", "YesActs", "No"},
    {"folder/manager/ManagerCommand.cpp", R"(LeaveOpenQuestion)", "YesActs", "No"},
    {"folder/manager/ManagerRows.cpp", R"("\n\nARE YOU SURE TO ERASE " + FolderN(index) + " SETTINGS ?")",
     "YesDestroys", "No"},
    {"folder/store/FolderClose.cpp", R"(CloseNotOpenedQuestion)", "YesDestroys", "No"},
    {"folder/store/FolderClose.cpp", R"(CloseReadOnlyQuestion)", "YesDestroys", "No"},
    {"folder/store/WaitingRecords.cpp", R"(question)", "YesDestroys",
     "No"},  // gives up a wipe waiting for its drive
    {"folder/tools/EncryptedFilesLocation.cpp", R"(MoveQuestion)", "YesActs", "No"},
    {"folder/tools/EncryptedFilesLocation.cpp", R"(OverwriteQuestion)", "YesDestroys", "No"},
    {"folder/tools/EncryptedFilesLocation.cpp", R"(SureQuestion)", "YesDestroys", "No"},
    {"folder/tools/LogManagement.cpp", R"(DeleteQuestion)", "YesDestroys", "No"},
    {"passwords/MemoOperations.cpp", R"(CreateQuestion)", "YesActs", "No"},
    {"passwords/MemoOperations.cpp", R"(DiscardQuestion)", "YesDestroys", "No"},
    {"passwords/MemoOperations.cpp", R"(EraseConfirmQuestion)", "YesDestroys", "No"},
    {"passwords/MemoOperations.cpp", R"(EraseQuestion)", "YesDestroys", "No"},
    {"passwords/MemoOperations.cpp", R"(UpdateQuestion)", "NoDiscardsWork", "Yes"},
    {"shell/SetupActions.cpp", R"(ResetQuestion)", "YesDestroys", "No"},
    {"shell/Startup.cpp", R"(VeryOldMessage)", "YesActs", "No"},
    {"shell/forms/FormMain.cpp", R"(QuitQuestion)", "YesActs", "No"},
};

// The source text with its blanks and line breaks collapsed, string literals kept as they are.
std::string Collapse(const std::string& text) {
    std::string out;
    bool blank = false;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!inString && (c == ' ' || c == '\n' || c == '\t')) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
        if (c == '"' && (at == 0 || text[at - 1] != '\\')) inString = !inString;
    }
    return out;
}

// The argument that ends just before `end` (a comma or a closing parenthesis before it).
std::string ArgumentBefore(const std::string& source, std::size_t end) {
    std::size_t at = end;
    int depth = 0;
    while (at > 0) {
        const char c = source[at - 1];
        if (c == '"') {
            // Back to the string's opening quote, over escaped quotes.
            --at;
            while (at > 0 && !(source[at - 1] == '"' && (at < 2 || source[at - 2] != '\\'))) --at;
        } else if (c == ')') {
            ++depth;
        } else if (c == '(' || (c == ',' && depth == 0)) {
            if (depth == 0) break;
            --depth;
        }
        --at;
    }
    return Collapse(source.substr(at, end - at));
}

// The arguments of the call whose opening parenthesis is at `open`.
std::vector<std::string> ArgumentsAfter(const std::string& source, std::size_t open) {
    std::vector<std::string> arguments;
    std::size_t start = open + 1;
    int depth = 0;
    for (std::size_t at = start; at < source.size(); ++at) {
        const char c = source[at];
        if (c == '"') {
            for (++at; at < source.size() && source[at] != '"'; ++at)
                if (source[at] == '\\') ++at;
        } else if (c == '(') {
            ++depth;
        } else if ((c == ',' || c == ')') && depth == 0) {
            arguments.push_back(Collapse(source.substr(start, at - start)));
            start = at + 1;
            if (c == ')') break;
        } else if (c == ')') {
            --depth;
        }
    }
    return arguments;
}

// The source without its line comments (a "//" inside a string literal is kept).
std::string WithoutLineComments(const std::string& source) {
    std::string out;
    bool inString = false;
    for (std::size_t at = 0; at < source.size(); ++at) {
        const char c = source[at];
        if (!inString && c == '/' && at + 1 < source.size() && source[at + 1] == '/') {
            while (at < source.size() && source[at] != '\n') ++at;
            out += '\n';
            continue;
        }
        if (c == '"' && (at == 0 || source[at - 1] != '\\')) inString = !inString;
        out += c;
    }
    return out;
}

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where the whole word occurs in the source.
std::vector<std::size_t> WordsAt(const std::string& source, const std::string& word) {
    std::vector<std::size_t> found;
    for (std::size_t at = source.find(word); at != std::string::npos; at = source.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !IsNameCharacter(source[at - 1])) &&
            (end == source.size() || !IsNameCharacter(source[end])))
            found.push_back(at);
    }
    return found;
}

std::vector<Question> QuestionsInSource() {
    namespace fs = std::filesystem;
    const fs::path root = DORVANE_SOURCE_DIR;
    std::vector<Question> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (!entry.is_regular_file() || name.rfind("core/Messages.", 0) == 0) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string source = WithoutLineComments(bytes.str());
        for (const std::string kind : {"YesDestroys", "YesActs", "NoDiscardsWork", "YesNo"}) {
            for (std::size_t at : WordsAt(source, "MessageKind::" + kind)) {
                // Back over the blanks and the comma to the text argument.
                while (at > 0 && std::isspace(static_cast<unsigned char>(source[at - 1]))) --at;
                if (at > 0 && source[at - 1] == ',') --at;
                found.push_back({name, ArgumentBefore(source, at), kind, ""});
            }
        }
        // Calls of the Yes/No/Cancel box (not its declarations): obj.AskYesNoCancel(title, text).
        for (const std::size_t at : WordsAt(source, "AskYesNoCancel")) {
            const bool call =
                (at >= 1 && source[at - 1] == '.') || (at >= 2 && source.compare(at - 2, 2, "->") == 0);
            const std::size_t open =
                source.find_first_not_of(" \n", at + std::string("AskYesNoCancel").size());
            if (!call || open == std::string::npos || source[open] != '(') continue;
            const auto arguments = ArgumentsAfter(source, open);
            found.push_back({name, arguments.size() > 1 ? arguments[1] : "", "YesDestroys", ""});
        }
    }
    return found;
}

std::string Row(const Question& q) {
    return "    {\"" + q.file + "\", R\"(" + q.text + ")\", \"" + q.kind + "\", \"...\"},";
}

MessageKind KindValue(const std::string& kind) {
    if (kind == "YesDestroys") return MessageKind::YesDestroys;
    if (kind == "YesActs") return MessageKind::YesActs;
    if (kind == "NoDiscardsWork") return MessageKind::NoDiscardsWork;
    return MessageKind::YesNo;
}

TEST(QuestionTable, EveryQuestionOfTheProgramIsInTheTable) {
    std::vector<Question> inSource = QuestionsInSource();
    std::vector<Question> inTable = Questions;
    std::sort(inSource.begin(), inSource.end());
    std::sort(inTable.begin(), inTable.end());
    std::vector<Question> missing;
    std::vector<Question> gone;
    std::set_difference(inSource.begin(), inSource.end(), inTable.begin(), inTable.end(),
                        std::back_inserter(missing));
    std::set_difference(inTable.begin(), inTable.end(), inSource.begin(), inSource.end(),
                        std::back_inserter(gone));
    for (const Question& q : missing)
        ADD_FAILURE() << "a question the table does not know (name its kind, then add its row):\n" << Row(q);
    for (const Question& q : gone) ADD_FAILURE() << "a row no question asks any more:\n" << Row(q);
}

TEST(QuestionTable, EnterGivesTheAnswerThatKeepsTheUsersFiles) {
    for (const Question& q : Questions) {
        SCOPED_TRACE(q.file + ": " + q.text);
        const MessageKind kind = KindValue(q.kind);
        ASSERT_NE(kind, MessageKind::YesNo) << "a bare YesNo: the question must say what its Yes does";
        EXPECT_EQ(DefaultAnswer(kind) == Answer::Yes ? "Yes" : "No", q.enterKey);
    }
    EXPECT_EQ(DefaultAnswer(MessageKind::Ok), Answer::Ok);
    EXPECT_EQ(DefaultAnswer(MessageKind::YesNo), Answer::No);
}

}  // namespace
}  // namespace dorvane
