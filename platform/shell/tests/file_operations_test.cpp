// The default operation handler on temporary trees: what it does to the
// files, what it answers per item, the questions on name clashes (nothing is
// ever replaced), folder copies that never follow links, and the trash.

#include "platform/shell/file_operations.h"

#include "core/safe_files.h"
#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace testing_support;
using platform::shell::FileOperations;
using platform::shell::ItemResult;
using platform::shell::Operation;
using platform::shell::OperationOutcome;
using platform::shell::OperationRequest;
namespace fs = std::filesystem;

namespace {

// A trash that keeps what it takes in a folder of its own and may refuse
// some paths.
struct FakeTrash {
    // The parameter hides the member of the same name and is already moved from here, so the body
    // has to reach the member through this.
    explicit FakeTrash(std::string folder) : folder(std::move(folder)) { fs::create_directories(this->folder); }

    // The function returned points back to this object, which therefore has to outlive it and stay
    // in place. In return, a test can fill refused after the handler has been built and read asked
    // afterwards.
    platform::shell::TrashFunction Function()
    {
        return [this](const std::string& path, std::error_code& error) {
            // Noted before the refusal is decided, so asked holds the refused paths too.
            asked.push_back(path);
            if (std::find(refused.begin(), refused.end(), path) != refused.end()) {
                error = std::make_error_code(std::errc::permission_denied);
                return false;
            }
            // Items are moved and not removed, so a test can still read their contents in the
            // trash folder. An empty error code means success.
            error = core::MoveFileNoReplace(path, folder + "/" + fs::path(path).filename().string());
            return !error;
        };
    }

    std::string folder;
    std::vector<std::string> asked;
    std::vector<std::string> refused;
};

// Reduces an outcome to its results in item order, so that one comparison checks both their number
// and their sequence.
std::vector<ItemResult> Results(const OperationOutcome& outcome)
{
    std::vector<ItemResult> results;
    for (const auto& item : outcome.items)
        results.push_back(item.result);
    return results;
}

// The starting point of the tests: two files and a nested folder in src, and an empty dest. Each
// file holds the letter of its own name, so reading a file tells which one arrived. The order of
// the members matters: trash is built from dir, and operations from a function that points into
// trash.
struct Tree {
    TempDir dir;
    FakeTrash trash{dir / "trash"};
    FileOperations operations{trash.Function()};

    Tree()
    {
        fs::create_directories(dir / "src/F/sub");
        fs::create_directories(dir / "dest");
        WriteFile(dir / "src/a.gif", "a");
        WriteFile(dir / "src/b.gif", "b");
        WriteFile(dir / "src/F/f.gif", "f");
        WriteFile(dir / "src/F/sub/g.gif", "g");
    }
    std::string operator/(const std::string& name) const { return dir / name; }
};

}  // namespace

// One tree goes through all five operations, and each step starts from what the one before left.
// After the first move, src holds only b.gif, while dest holds a.gif and F.
TEST(FileOperations, MovesCopiesRenamesDeletesAndCreatesAsRequested)
{
    Tree t;
    DialogRecorder dialogs;
    OperationOutcome moved = t.operations.Perform({Operation::Move, {t / "src/a.gif", t / "src/F"}, t / "dest"});
    EXPECT_EQ(Results(moved), (std::vector{ItemResult::Done, ItemResult::Done}));
    EXPECT_EQ(moved.items[0].target, t / "dest/a.gif");
    EXPECT_EQ(moved.items[1].target, t / "dest/F");
    EXPECT_EQ(ReadFile(t / "dest/a.gif"), "a");
    EXPECT_EQ(ReadFile(t / "dest/F/sub/g.gif"), "g");
    EXPECT_FALSE(Exists(t / "src/a.gif"));
    EXPECT_FALSE(Exists(t / "src/F"));

    // Empties src by hand, so that copying F and b.gif back meets no name clash. The function
    // returns an error code, which is false on success.
    ASSERT_FALSE(core::MoveFileNoReplace(t / "src/b.gif", t / "dest/b.gif"));
    OperationOutcome copied = t.operations.Perform({Operation::Copy, {t / "dest/F", t / "dest/b.gif"}, t / "src"});
    EXPECT_EQ(Results(copied), (std::vector{ItemResult::Done, ItemResult::Done}));
    EXPECT_EQ(copied.items[0].target, t / "src/F");
    EXPECT_EQ(ReadFile(t / "src/F/sub/g.gif"), "g");
    EXPECT_EQ(ReadFile(t / "dest/F/sub/g.gif"), "g");
    EXPECT_EQ(ReadFile(t / "dest/b.gif"), "b");
    EXPECT_EQ(ReadFile(t / "src/b.gif"), "b");

    // For a rename the destination is the full new path, not the folder to put the item in.
    OperationOutcome renamed = t.operations.Perform({Operation::Rename, {t / "dest/a.gif"}, t / "dest/c.gif"});
    EXPECT_EQ(Results(renamed), std::vector{ItemResult::Done});
    EXPECT_EQ(ReadFile(t / "dest/c.gif"), "a");
    EXPECT_FALSE(Exists(t / "dest/a.gif"));

    OperationOutcome deleted = t.operations.Perform({Operation::Delete, {t / "dest/c.gif", t / "dest/F"}, ""});
    EXPECT_EQ(Results(deleted), (std::vector{ItemResult::Done, ItemResult::Done}));
    // The trash is asked once for F as a whole, not for the files inside it.
    EXPECT_EQ(t.trash.asked, (std::vector<std::string>{t / "dest/c.gif", t / "dest/F"}));
    EXPECT_EQ(ReadFile(t / "trash/c.gif"), "a");
    EXPECT_FALSE(Exists(t / "dest/c.gif"));
    EXPECT_FALSE(Exists(t / "dest/F"));

    // A new folder has no sources; its path is the destination, and the outcome still has one item
    // for it.
    OperationOutcome made = t.operations.Perform({Operation::NewFolder, {}, t / "dest/New Folder"});
    EXPECT_EQ(Results(made), std::vector{ItemResult::Done});
    EXPECT_TRUE(fs::is_directory(t / "dest/New Folder"));
    // The recorder was there before the first operation, so this covers all five: without a clash
    // or a failure nothing is shown.
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// Only a.gif is taken in dest; b.gif is free and shows what the answer does to the rest. Yes skips
// a.gif and goes on to b.gif, Cancel leaves b.gif untouched.
TEST(FileOperations, ANameClashAsksToSkipOrCancelAndNeverReplaces)
{
    struct Case {
        const char* name;
        Operation operation;
        core::DialogButton answer;
        std::vector<ItemResult> results;
    };
    using B = core::DialogButton;
    for (const Case& c : {
             // The item that clashed counts as Skipped after either answer; NotDone is for the
             // items that were never reached.
             Case{"move, skipped", Operation::Move, B::Yes, {ItemResult::Skipped, ItemResult::Done}},
             Case{"move, cancelled", Operation::Move, B::Cancel, {ItemResult::Skipped, ItemResult::NotDone}},
             Case{"copy, skipped", Operation::Copy, B::Yes, {ItemResult::Skipped, ItemResult::Done}},
             Case{"copy, cancelled", Operation::Copy, B::Cancel, {ItemResult::Skipped, ItemResult::NotDone}},
         }) {
        SCOPED_TRACE(c.name);
        Tree t;
        WriteFile(t / "dest/a.gif", "theirs");
        DialogRecorder dialogs;
        // The answer has to be in place before Perform, which asks while it runs.
        dialogs.Answer(c.answer);
        const OperationOutcome outcome =
            t.operations.Perform({c.operation, {t / "src/a.gif", t / "src/b.gif"}, t / "dest"});
        EXPECT_EQ(Results(outcome), c.results);
        EXPECT_EQ(outcome.cancelled, c.answer == B::Cancel);
        // A skipped item still carries the reason it was skipped for.
        EXPECT_EQ(outcome.items[0].error, std::errc::file_exists);
        EXPECT_EQ(ReadFile(t / "dest/a.gif"), "theirs");
        EXPECT_EQ(ReadFile(t / "src/a.gif"), "a");
        EXPECT_EQ(Exists(t / "dest/b.gif"), c.answer == B::Yes);
        // The source of b.gif is gone in just one of the four cases, the move answered with Yes: a
        // copy keeps its source, and a cancelled move never gets to it.
        EXPECT_EQ(Exists(t / "src/b.gif"), c.operation == Operation::Copy || c.answer == B::Cancel);
        // One question for two items: b.gif has no clash and is not asked about.
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].text,
                  "\u201C" "a.gif\u201D already exists in \u201C" + t / "dest" +
                      "\u201D. It is not replaced.\n\nSkip this item and go on with the others (Yes), or stop here "
                      "(Cancel)?");
        EXPECT_EQ(dialogs.dialogs()[0].buttons, (core::DialogButtons{B::Cancel, B::Yes}));
    }
}

// With no item left to go on to, there is nothing to choose, so no answer is prepared here. One
// message is still expected, and neither side of the clash may change.
TEST(FileOperations, ALastItemWhoseNameIsTakenIsSkippedAndTheUserTold)
{
    struct Case {
        const char* name;
        Operation operation;
        const char* source;
        const char* destination;
        const char* taken;
    };
    for (const Case& c : {
             // In taken stands the path the item would have had. For a rename or a new folder that
             // is the destination itself; for a copy or a move the name is added to it, so "src/F"
             // into "dest" gives "dest/F". A file copied into its own folder clashes with itself.
             Case{"a rename", Operation::Rename, "src/a.gif", "src/b.gif", "src/b.gif"},
             Case{"a folder copied", Operation::Copy, "src/F", "dest", "dest/F"},
             Case{"a file copied into its own folder", Operation::Copy, "src/a.gif", "src", "src/a.gif"},
             Case{"a new folder", Operation::NewFolder, "", "src/F", "src/F"},
             Case{"a folder moved onto a folder", Operation::Move, "src/F", "dest", "dest/F"},
             Case{"a file renamed onto a folder", Operation::Rename, "src/a.gif", "dest/F", "dest/F"},
         }) {
        SCOPED_TRACE(c.name);
        Tree t;
        // Made for every case, though only some clash with it. It is empty, so anything merged
        // into it would show in the check below.
        fs::create_directories(t / "dest/F");
        DialogRecorder dialogs;
        // An empty source stands for no source at all, as a new folder is requested; joined to the
        // tree's path it would name the tree itself.
        const std::vector<std::string> sources =
            std::string(c.source).empty() ? std::vector<std::string>{} : std::vector{t / c.source};
        const OperationOutcome outcome = t.operations.Perform({c.operation, sources, t / c.destination});
        ASSERT_EQ(outcome.items.size(), 1u);
        // Whether the item counts as skipped or failed is left open; it only must not be reported
        // as done.
        EXPECT_NE(outcome.items[0].result, ItemResult::Done);
        EXPECT_EQ(outcome.items[0].error, std::errc::file_exists);
        EXPECT_EQ(outcome.items[0].target, t / c.taken);
        // These hold for all cases, as no row may change a file in src, whichever of them is its
        // source.
        EXPECT_EQ(ReadFile(t / "src/a.gif"), "a");
        EXPECT_EQ(ReadFile(t / "src/b.gif"), "b");
        EXPECT_EQ(ReadFile(t / "src/F/sub/g.gif"), "g");
        EXPECT_TRUE(fs::is_empty(t / "dest/F"));
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_NE(dialogs.dialogs()[0].text.find("already exists"), std::string::npos) << dialogs.dialogs()[0].text;
    }
}

// The copied folder holds three kinds of link: an absolute one to a folder outside it, a relative
// one to a folder above, and a relative one to a file beside it.
TEST(FileOperations, AFolderCopyCopiesLinksAsLinksAndNeverFollowsThem)
{
    Tree t;
    fs::create_directories(t / "outside/deep");
    WriteFile(t / "outside/deep/big.gif", "not to be copied");
    fs::create_directory_symlink(t / "outside", t / "src/F/outside");
    fs::create_directory_symlink("..", t / "src/F/sub/up");  // a loop when followed
    fs::create_symlink("f.gif", t / "src/F/relative.gif");
    DialogRecorder dialogs;
    const OperationOutcome outcome = t.operations.Perform({Operation::Copy, {t / "src/F"}, t / "dest"});
    EXPECT_EQ(Results(outcome), std::vector{ItemResult::Done});
    EXPECT_TRUE(fs::is_symlink(t / "dest/F/outside"));
    // The stored target is compared as text. It has to be copied unchanged, so "f.gif" in the copy
    // leads to the copy's own f.gif and not back to src.
    EXPECT_EQ(fs::read_symlink(t / "dest/F/outside"), fs::path(t / "outside"));
    EXPECT_EQ(fs::read_symlink(t / "dest/F/sub/up"), fs::path(".."));
    EXPECT_EQ(fs::read_symlink(t / "dest/F/relative.gif"), fs::path("f.gif"));
    EXPECT_EQ(ReadFile(t / "dest/F/sub/g.gif"), "g");
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// The destination src/F/sub lies inside the source src/F. A copy made there would become part of
// what is being copied, and a move would put the folder below itself.
TEST(FileOperations, AFolderIsNeitherCopiedNorMovedIntoItself)
{
    for (const Operation operation : {Operation::Copy, Operation::Move}) {
        Tree t;
        DialogRecorder dialogs;
        const OperationOutcome outcome = t.operations.Perform({operation, {t / "src/F"}, t / "src/F/sub"});
        EXPECT_EQ(Results(outcome), std::vector{ItemResult::Failed});
        // The refusal has to come before anything is created, so not even an empty folder may be
        // left.
        EXPECT_FALSE(Exists(t / "src/F/sub/F"));
        EXPECT_EQ(ReadFile(t / "src/F/sub/g.gif"), "g");
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_NE(dialogs.dialogs()[0].text.find("into itself"), std::string::npos) << dialogs.dialogs()[0].text;
    }
}

// Unlike a name clash, a refusal ends the whole operation: b.gif could have been moved to the
// trash, but is left as NotDone, and the user gets an error instead of a question.
TEST(FileOperations, ATrashThatRefusesDeletesNothingAndTheUserIsTold)
{
    Tree t;
    t.trash.refused = {t / "src/a.gif"};
    DialogRecorder dialogs;
    const OperationOutcome outcome = t.operations.Perform({Operation::Delete, {t / "src/a.gif", t / "src/b.gif"}, ""});
    EXPECT_EQ(Results(outcome), (std::vector{ItemResult::Failed, ItemResult::NotDone}));
    EXPECT_EQ(outcome.items[0].error, std::errc::permission_denied);
    EXPECT_EQ(ReadFile(t / "src/a.gif"), "a");
    EXPECT_EQ(ReadFile(t / "src/b.gif"), "b");
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].type, core::DialogType::Error);
    // One item was left, so the last sentence is in the singular; with two it gives their number,
    // as the next test shows.
    EXPECT_EQ(dialogs.dialogs()[0].text, "\u201C" + t / "src/a.gif" +
                                             "\u201D could not be moved to the trash: Permission denied. It was not "
                                             "deleted.\nThe item after it was left as it was.");
}

TEST(FileOperations, AFailureStopsTheOperationAndNamesTheItem)
{
    Tree t;
    DialogRecorder dialogs;
    const OperationOutcome outcome = t.operations.Perform(
        {Operation::Move, {t / "src/a.gif", t / "src/missing.gif", t / "src/b.gif", t / "src/F"}, t / "dest"});
    EXPECT_EQ(Results(outcome),
              (std::vector{ItemResult::Done, ItemResult::Failed, ItemResult::NotDone, ItemResult::NotDone}));
    EXPECT_EQ(ReadFile(t / "dest/a.gif"), "a");
    EXPECT_EQ(ReadFile(t / "src/b.gif"), "b");
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, "\u201C" + t / "src/missing.gif" + "\u201D could not be moved to \u201C" +
                                             t / "dest" +
                                             "\u201D: No such file or directory.\nThe 2 items after it were left as "
                                             "they were.");
}

// Moving into the folder the items are in would change nothing, so both are skipped in silence. A
// copy into the same folder is different: there the name is taken and the user is told.
TEST(FileOperations, AnItemMovedToWhereItIsIsLeftAloneWithoutAQuestion)
{
    Tree t;
    DialogRecorder dialogs;
    const OperationOutcome outcome = t.operations.Perform({Operation::Move, {t / "src/a.gif", t / "src/F"}, t / "src"});
    EXPECT_EQ(Results(outcome), (std::vector{ItemResult::Skipped, ItemResult::Skipped}));
    EXPECT_EQ(ReadFile(t / "src/a.gif"), "a");
    EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST(FileOperations, AFolderIsNotMovedToAnotherFileSystem)
{
    const std::string other = SecondFileSystem();
    // Without a second file system to write to, the test is reported as skipped and not as passed.
    if (other.empty())
        GTEST_SKIP() << kNoSecondFileSystem;
    Tree t;
    TempDir there(other);
    DialogRecorder dialogs;
    const OperationOutcome outcome = t.operations.Perform({Operation::Move, {t / "src/F"}, there.path()});
    EXPECT_EQ(Results(outcome), std::vector{ItemResult::Failed});
    EXPECT_EQ(ReadFile(t / "src/F/sub/g.gif"), "g");
    // Nothing may be left half copied on the other side either.
    EXPECT_TRUE(fs::is_empty(there.path()));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("a folder cannot be moved to another file system"), std::string::npos);
}

namespace {

// A message of the handler in the language chosen: what is done and what
// the message then reads.
struct MessageCase {
    const char* name;
    int language;
    // Builds the request and may first prepare files: the const reference protects the object, not
    // the folder on disk.
    OperationRequest (*request)(const Tree&);
    // A function and not a fixed text, because the messages contain paths of the tree, which is
    // made anew for each row.
    std::string (*text)(const Tree&);
};

// The second source is needed: if a.gif were the last item, the handler would only report the
// clash and not ask.
OperationRequest ClashingCopy(const Tree& t)
{
    WriteFile(t / "dest/a.gif", "theirs");
    return {Operation::Copy, {t / "src/a.gif", t / "src/b.gif"}, t / "dest"};
}

// The missing item comes first with two behind it, which brings out the plural form of the last
// sentence.
OperationRequest MoveOfAMissingItem(const Tree& t)
{
    return {Operation::Move, {t / "src/missing.gif", t / "src/a.gif", t / "src/b.gif"}, t / "dest"};
}

// Just one item follows the missing one, for the singular form.
OperationRequest CopyOfAMissingItem(const Tree& t)
{
    return {Operation::Copy, {t / "src/missing.gif", t / "src/a.gif"}, t / "dest"};
}

// A single item, so the message ends without a sentence about items left over. It names the new
// name alone, "c.gif", and not its path.
OperationRequest RenameOfAMissingItem(const Tree& t)
{
    return {Operation::Rename, {t / "src/missing.gif"}, t / "src/c.gif"};
}

// Works only together with the test body, which writes refused.gif and puts it on the list the
// trash refuses.
OperationRequest RefusedTrash(const Tree& t)
{
    return {Operation::Delete, {t / "src/refused.gif"}, ""};
}

// The folder "missing" does not exist, so the new one has no parent to be created in.
OperationRequest NewFolderInAMissingFolder(const Tree& t)
{
    return {Operation::NewFolder, {}, t / "missing/New"};
}

OperationRequest FolderIntoItself(const Tree& t)
{
    return {Operation::Move, {t / "src/F"}, t / "src/F/sub"};
}

OperationRequest FolderCopiedIntoItself(const Tree& t)
{
    return {Operation::Copy, {t / "src/F"}, t / "src/F/sub"};
}

const MessageCase kMessageCases[] = {
    {"ClashEnglish", platform::kEnglish, ClashingCopy,
     [](const Tree& t) {
         return "\u201C" "a.gif\u201D already exists in \u201C" + t / "dest" +
                "\u201D. It is not replaced.\n\nSkip this item and go on with the others (Yes), or stop here "
                "(Cancel)?";
     }},
    {"ClashGerman", platform::kGerman, ClashingCopy,
     [](const Tree& t) {
         return "\u201E" "a.gif\u201C gibt es schon in \u201E" + t / "dest" +
                "\u201C. Es wird nicht ersetzt.\n\nDiesen Eintrag \u00FCberspringen und mit den anderen "
                "weitermachen (Ja) oder hier aufh\u00F6ren (Abbrechen)?";
     }},
    {"MoveEnglish", platform::kEnglish, MoveOfAMissingItem,
     [](const Tree& t) {
         return "\u201C" + t / "src/missing.gif" + "\u201D could not be moved to \u201C" + t / "dest" +
                "\u201D: No such file or directory.\nThe 2 items after it were left as they were.";
     }},
    {"MoveGerman", platform::kGerman, MoveOfAMissingItem,
     [](const Tree& t) {
         return "\u201E" + t / "src/missing.gif" + "\u201C konnte nicht nach \u201E" + t / "dest" +
                "\u201C verschoben werden: No such file or directory.\nDie 2 Eintr\u00E4ge danach blieben, wie "
                "sie waren.";
     }},
    {"CopyEnglish", platform::kEnglish, CopyOfAMissingItem,
     [](const Tree& t) {
         return "\u201C" + t / "src/missing.gif" + "\u201D could not be copied to \u201C" + t / "dest" +
                "\u201D: No such file or directory.\nThe item after it was left as it was.";
     }},
    {"CopyGerman", platform::kGerman, CopyOfAMissingItem,
     [](const Tree& t) {
         return "\u201E" + t / "src/missing.gif" + "\u201C konnte nicht nach \u201E" + t / "dest" +
                "\u201C kopiert werden: No such file or directory.\nDer Eintrag danach blieb, wie er war.";
     }},
    {"RenameEnglish", platform::kEnglish, RenameOfAMissingItem,
     [](const Tree& t) {
         return "\u201C" + t / "src/missing.gif" +
                "\u201D could not be renamed to \u201C" "c.gif\u201D: No such file or directory.";
     }},
    {"RenameGerman", platform::kGerman, RenameOfAMissingItem,
     [](const Tree& t) {
         return "\u201E" + t / "src/missing.gif" +
                "\u201C konnte nicht in \u201E" "c.gif\u201C umbenannt werden: No such file or directory.";
     }},
    {"TrashEnglish", platform::kEnglish, RefusedTrash,
     [](const Tree& t) {
         return "\u201C" + t / "src/refused.gif" +
                "\u201D could not be moved to the trash: Permission denied. It was not deleted.";
     }},
    {"TrashGerman", platform::kGerman, RefusedTrash,
     [](const Tree& t) {
         return "\u201E" + t / "src/refused.gif" +
                "\u201C konnte nicht in den Papierkorb verschoben werden: Permission denied. Es wurde nicht "
                "gel\u00F6scht.";
     }},
    {"NewFolderEnglish", platform::kEnglish, NewFolderInAMissingFolder,
     [](const Tree& t) {
         return "The folder \u201C" + t / "missing/New" + "\u201D could not be created: No such file or directory.";
     }},
    {"NewFolderGerman", platform::kGerman, NewFolderInAMissingFolder,
     [](const Tree& t) {
         return "Der Ordner \u201E" + t / "missing/New" +
                "\u201C konnte nicht angelegt werden: No such file or directory.";
     }},
    {"IntoItselfEnglish", platform::kEnglish, FolderIntoItself,
     [](const Tree& t) {
         return "\u201C" + t / "src/F" + "\u201D could not be moved to \u201C" + t / "src/F/sub" +
                "\u201D: a folder cannot be moved into itself.";
     }},
    {"IntoItselfGerman", platform::kGerman, FolderIntoItself,
     [](const Tree& t) {
         return "\u201E" + t / "src/F" + "\u201C konnte nicht nach \u201E" + t / "src/F/sub" +
                "\u201C verschoben werden: ein Ordner kann nicht in sich selbst verschoben werden.";
     }},
    {"CopyIntoItselfGerman", platform::kGerman, FolderCopiedIntoItself,
     [](const Tree& t) {
         // The verb appears twice, in the main sentence and in the reason, and both have to speak
         // of copying and not of moving.
         return "\u201E" + t / "src/F" + "\u201C konnte nicht nach \u201E" + t / "src/F/sub" +
                "\u201C kopiert werden: ein Ordner kann nicht in sich selbst kopiert werden.";
     }},
};

// GoogleTest finds this through the namespace of MessageCase, so it has to stay beside the type. A
// failing row is then shown by its name and not as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileOperationsMessage : public testing::TestWithParam<MessageCase> {
protected:
    // The language applies to the whole process. Left at German, it would change the messages that
    // later tests compare with English text.
    void TearDown() override { platform::SetActiveLanguage(platform::kEnglish); }
};

}  // namespace

TEST_P(FileOperationsMessage, IsInTheLanguageChosen)
{
    const MessageCase& c = GetParam();
    Tree t;
    // Prepared for every row, although only the trash rows make use of it.
    WriteFile(t / "src/refused.gif", "r");
    t.trash.refused = {t / "src/refused.gif"};
    const OperationRequest request = c.request(t);
    // Has to come before Perform, which puts the message together while it runs.
    platform::SetActiveLanguage(c.language);
    DialogRecorder dialogs;
    // Only the clash rows ask something; Cancel ends their copy at a.gif.
    dialogs.Answer(core::DialogButton::Cancel);
    t.operations.Perform(request);
    // Stops the test here if nothing was shown, as the next line reads the first dialog.
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(dialogs.dialogs()[0].text, c.text(t));
}

// The row's name becomes the end of the test's name, as in "IsInTheLanguageChosen/ClashGerman".
// Names must therefore be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, FileOperationsMessage, testing::ValuesIn(kMessageCases),
                         [](const testing::TestParamInfo<MessageCase>& row) { return row.param.name; });
