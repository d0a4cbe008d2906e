/*
 * Drives the import of a text file into a profile's instructions and checks what happens to the
 * draft: filled at once, held back behind a question, or left alone with a sentence that says why.
 * Files are real ones in a temporary folder, and the path is supplied by the scripted picker,
 * whose answer has to be queued before the import starts. The import is a coroutine, so the tests
 * run it to its end before they look at the result; one test changes the draft in between.
 */
#include "Shell/Profiles/ProfileInstructionsSection.h"

#include "Profiles/ProfileFields.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"

#include "ProfileFormWorld.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QFile>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class ProfileInstructionsSectionTest : public ProfileFormWorld
{
public:
    // Looked up through the form each time, so it stays right after a second `make()`; it needs
    // one `make()` first.
    [[nodiscard]] ProfileInstructionsSection *section() const { return form->instructions(); }

    // Answers the next question with `path` and runs the import to its end.
    void choose(const QString &path)
    {
        files->answers.append(path);
        runTask(section()->chooseFile());
    }

    TempDir folder;
};

TEST_F(ProfileInstructionsSectionTest, AFileFillsEmptyInstructionsAtOnceAndAsksOverWrittenOnes)
{
    make(ProfileEditorMode::profile, "{}");
    // The hex escape ends at "R" because that is no hex digit. Text starting with a letter from A
    // to F would be taken into the escape and needs a split literal.
    choose(folder.write(u"notes.md"_s, "\xEF\xBB\xBFRun the tests.\n"));
    EXPECT_EQ(files->asked, QList<QString> { u"Choose a text file. Its text becomes this profile's instructions."_s });
    // The byte order mark is dropped, the rest kept untrimmed.
    EXPECT_EQ(draft.document.instructions(), u"Run the tests.\n"_s);
    EXPECT_FALSE(section()->pendingFile());

    choose(folder.write(u"other.md"_s, "Ship it."));
    // The draft now has text, so the new file waits in `pendingFile()` and nothing is written
    // until a button is clicked.
    ASSERT_TRUE(section()->pendingFile());
    EXPECT_TRUE(section()->question()->isVisibleTo(section()));
    EXPECT_EQ(section()->question()->text(), u"Replace what's written with other.md?"_s);
    EXPECT_FALSE(section()->chooseButton()->isVisibleTo(section()));
    section()->keepButton()->click();
    EXPECT_EQ(draft.document.instructions(), u"Run the tests.\n"_s);
    EXPECT_FALSE(section()->pendingFile());
    EXPECT_TRUE(section()->chooseButton()->isVisibleTo(section()));

    // Keeping the old text dropped the pending file, so the import has to be run again before
    // Replace can be tried.
    choose(folder.write(u"other.md"_s, "Ship it."));
    section()->replaceButton()->click();
    EXPECT_EQ(draft.document.instructions(), u"Ship it."_s);
}

TEST_F(ProfileInstructionsSectionTest, ReplacingWithTheParentsTextFollowsTheParentAgain)
{
    make(ProfileEditorMode::profile, "{}", { R"({"id":"base","name":"Base","instructions":{"system":"Be brief."}})" });
    choose(folder.write(u"same.md"_s, "Be brief."));
    // The profile has no text of its own here; the inherited "Be brief." is enough to make the
    // form ask.
    ASSERT_TRUE(section()->pendingFile());
    section()->replaceButton()->click();
    // Text equal to the parent's is not stored as an own value, so the path stays unset and later
    // changes in the parent still come through.
    EXPECT_FALSE(draft.document.value(ProfileFields::instructionsPath()));
    EXPECT_FALSE(draft.changed());
}

TEST_F(ProfileInstructionsSectionTest, RefusedFilesLeaveTheDraftAndSayWhy)
{
    make(ProfileEditorMode::profile, R"({"instructions":{"system":"Keep me."}})");
    // Compared after every refused file, so a partial change to any part of the draft is noticed.
    const ProfileDraft before = draft;
    const QString fifo = folder.filePath(u"pipe"_s);
    // Opening a pipe for reading normally blocks until a writer appears, so an import that simply
    // opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Written with one byte and then stretched to one past the limit, which avoids building the
    // content in memory. The inner block closes the file before the import reads it.
    const QString huge = folder.write(u"huge.txt"_s, "x");
    {
        QFile file(huge);
        ASSERT_TRUE(file.resize(ProfileInstructionsSection::readLimit + 1));
    }
    struct Case
    {
        QString path;
        QString sentence;
    };
    // The remaining cases are a missing file, a lone 0xE9 byte that is not valid UTF-8, a file of
    // nothing but whitespace, and one character over the 200,000 limit.
    const QList<Case> cases {
        // A pipe nobody writes to and a file past the read limit are never read on the main
        // thread: both come back unread, and the import ends.
        { fifo, u"Larkwell couldn't read pipe as text."_s },
        { huge, u"Larkwell couldn't read huge.txt as text."_s },
        { folder.filePath(u"missing.md"_s), u"Larkwell couldn't read missing.md as text."_s },
        { folder.write(u"latin.txt"_s, "caf\xE9"), u"Larkwell couldn't read latin.txt as text."_s },
        { folder.write(u"blank.md"_s, " \n\t\n"), u"blank.md is empty."_s },
        { folder.write(u"long.md"_s, QByteArray(200001, 'a')),
            u"long.md is 200,001 characters. Instructions can be 200,000 at most."_s },
    };
    for (const Case &c : cases) {
        // Names the path in a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.path.toStdString());
        choose(c.path);
        EXPECT_EQ(section()->fileProblem(), c.sentence);
        EXPECT_TRUE(section()->problem()->isVisibleTo(section()));
        EXPECT_EQ(section()->problem()->text(), c.sentence);
        EXPECT_FALSE(section()->pendingFile());
        EXPECT_EQ(draft, before);
    }
    // Cancelling keeps the last sentence; exactly the limit is taken and clears it.
    runTask(section()->chooseFile());
    EXPECT_TRUE(section()->fileProblem());
    choose(folder.write(u"limit.md"_s, QByteArray(200000, 'b')));
    EXPECT_FALSE(section()->fileProblem());
    // The accepted file is held as pending because "Keep me." is still in the draft.
    ASSERT_TRUE(section()->pendingFile());
    EXPECT_EQ(section()->pendingFile()->text.size(), 200000);
}

TEST_F(ProfileInstructionsSectionTest, ATextForAProfileNoLongerOpenIsDropped)
{
    make(ProfileEditorMode::profile, R"({"id":"first"})");
    files->answers.append(folder.write(u"late.md"_s, "Late."));
    // The task is kept instead of run to its end, which leaves room to swap the draft while the
    // import is under way.
    QCoro::Task<void> choosing = section()->chooseFile();
    // Another profile is open by the time the file has been read.
    draft = ProfileDraft(platformDocument(R"({"id":"second"})"), 1, {});
    // `runTask` takes the task over; a QCoro task can be moved but not copied.
    runTask(std::move(choosing));
    // The second profile has no instructions, so an import that checked only for empty
    // instructions would write the first profile's file into it.
    EXPECT_EQ(draft.document.instructions(), QString());
    EXPECT_FALSE(section()->pendingFile());
}

TEST_F(ProfileInstructionsSectionTest, OnlyTheAgentLayoutSaysWhoseInstructionsItReplaces)
{
    const QByteArray parent = R"({"id":"builder","name":"Builder","instructions":{"system":"Build it."}})";
    make(ProfileEditorMode::agent, "{}", { parent });
    ASSERT_TRUE(section()->help()->isVisibleTo(section()));
    EXPECT_EQ(section()->help()->text(),
        u"What you write here replaces Builder\u2019s instructions for this agent. Clear it to follow the "
        u"profile\u2019s again."_s);
    // Same parent, other mode: the help text depends on the layout and not on there being
    // something to inherit.
    make(ProfileEditorMode::profile, "{}", { parent });
    EXPECT_FALSE(section()->help()->isVisibleTo(section()));
}

TEST_F(ProfileInstructionsSectionTest, UnsupportedInstructionSettingsShowHereButNotTheProjectFilesOne)
{
    // Set before `make()`, which copies the list into the form.
    unsupported = { { u"instructions.system"_s, u"too long for it."_s },
        { u"instructions.useProjectInstructions"_s, u"no project files."_s } };
    make(ProfileEditorMode::profile, R"({"runtime":{"type":"codex"}})");
    ASSERT_TRUE(section()->notes()->isVisibleTo(section()));
    // The whole text is compared, so the sentence about project files cannot be present as well.
    // "Codex" is the name listed for the runtime type in the document.
    EXPECT_EQ(section()->notes()->text(), u"Not supported by Codex: too long for it."_s);
}

} // namespace
