/*
 * Drives the sheet that adds or edits a library skill, typed by hand, taken from a folder or
 * picked from a catalog, and checks both its widgets and the requests it sends. Tests build the
 * sheet through one fixture helper, act on its writer or uploader with keys, clicks, drops or
 * direct calls, then save. Saving, folder reading and the folder question finish later on the
 * event loop, so tests spin until a condition holds before they look at the result. A sheet's end
 * arrives through its done callback, which the fixture records. Requests are read back from the
 * fake platform, so each test that counts them must first clear what its own setup sent.
 */
#include "Shell/SkillSheet/AddSkillSheet.h"

#include "Cloud/CloudFailure.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryWords.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitSheetHeader.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/SheetHead.h"
#include "Shell/SkillSheet/RunsCode.h"
#include "Shell/SkillSheet/SkillUploader.h"
#include "Shell/SkillSheet/SkillWriter.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"

#include <QDropEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The name and description go in raw, without quotes or checks, so a test can also make a skill
// file with a name the uploader refuses, such as "Gamma-Caps".
QByteArray sheetSkillText(const QByteArray &name, const QByteArray &description = "Checks things.")
{
    return "---\nname: " + name + "\ndescription: " + description + "\n---\nDo it.\n";
}

// Id and name are the same string, so a library entry clashes with an uploaded skill exactly when
// the upload's name equals the id given here.
QJsonObject sheetLibrarySkill(const QString &id)
{
    return QJsonObject { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, id }, { u"description"_s, u"Ours"_s },
        { u"runsCode"_s, false }, { u"files"_s, QJsonArray() } };
}

// Holds what the sheet's callbacks report, so tests can read it after the event loop has run. The
// callbacks capture this fixture, so a sheet must be destroyed before it; a sheet held in a local
// of the test body is.
class AddSkillSheetTest : public PlatformAreaFixture
{
protected:
    AddSkillSheetTest() { shown(); }

    // Leaving out editing gives a sheet for a new skill. The platform is passed as a raw pointer
    // to the fixture's model, which keeps ownership.
    std::unique_ptr<AddSkillSheet> make(AddSkillSheet::Mode mode, std::optional<EditedSkill> editing = std::nullopt)
    {
        auto sheet = std::make_unique<AddSkillSheet>(AddSkillSheet::Props {
            .platform = model.get(),
            .editing = std::move(editing),
            .done = [this](std::optional<QString> answer) { dones.append(answer); },
            .mode = mode,
            .chooser = [this]() -> QCoro::Task<std::optional<QString>> {
                // The count goes up before the answer is given, so a test can wait for the
                // question even when the answer is a cancel and changes nothing it could watch
                // for.
                ++asked;
                co_return chosen;
            },
        });
        layOut(*sheet, AddSkillSheet::leastWidth);
        return sheet;
    }

    // The library as the model knows it after a refresh.
    void library(const QStringList &ids, qint64 version = 1)
    {
        // Each id is stored at the same version with a single old SKILL.md, so a later save over
        // it can be told from the first state by its version.
        for (const QString &id : ids)
            skills.putSkill(sheetLibrarySkill(id), version, { { u"SKILL.md"_s, QJsonValue(u"old"_s) } });
        // The refresh has to follow the puts, or the model would not know the skills. Clearing
        // comes last so that this refresh does not count among the requests a test checks.
        runTask(model->refresh());
        fake.clearRequests();
    }

    // Reading the folder ends some time after the call, so this waits until the upload differs
    // from the one held before. A folder that gives an upload equal to the current one would never
    // meet that condition. A failed wait ends only this helper, and the calling test goes on.
    void takeFolder(AddSkillSheet &sheet, const QString &folder)
    {
        const std::optional<SkillDraft::Upload> before = sheet.uploader()->upload();
        sheet.uploader()->takeFolder(folder);
        ASSERT_TRUE(spinFor([&] { return sheet.uploader()->upload() != before; }));
    }

    static void type(KitField *field, const QString &text)
    {
        ASSERT_TRUE(field);
        // Selecting everything first makes the typing replace the old text. An empty string sends
        // no keys at all, so that case needs the Backspace to delete the selection.
        field->editor()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field->editor(), Qt::Key_Backspace);
        else
            QTest::keyClicks(field->editor(), text);
    }

    // The sheet's own calls: its saves, each with the version read just before it. The
    // reads of the refreshes that follow each save are left out.
    [[nodiscard]] QList<RecordedRequest> sheetRequests() const
    {
        QList<RecordedRequest> out;
        const QList<RecordedRequest> all = requestsTo(u"/v1/platform/"_s);
        // A GET is kept only if the very next entry is a PUT to the same path. With GET a, PUT a,
        // GET b, the first two are kept and the last is dropped. Neighbours are judged in the
        // unfiltered list, so another platform call between the two would break the pair.
        for (qsizetype at = 0; at < all.size(); ++at) {
            const RecordedRequest &request = all.at(at);
            // The slash at the end leaves out calls to the bare skills path, which name no single
            // skill.
            if (!request.path.startsWith(u"/v1/platform/skills/"_s))
                continue;
            const bool readBeforeSave = request.method == "GET" && at + 1 < all.size() && all.at(at + 1).method == "PUT"
                && all.at(at + 1).path == request.path;
            if (request.method == "PUT" || readBeforeSave)
                out.append(request);
        }
        return out;
    }

    // Gives each kept request as method and path, such as "PUT /v1/platform/skills/beta", so one
    // list comparison checks both the calls and their order.
    [[nodiscard]] QStringList skillCalls() const
    {
        QStringList calls;
        for (const RecordedRequest &request : sheetRequests())
            calls.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return calls;
    }

    // An empty list means the sheet has not ended. An entry without a value is a cancel, and an
    // entry with one is the name the sheet ended with, so the two cases must not be mixed up.
    QList<std::optional<QString>> dones;
    // Read when the question is asked, not when the sheet is made, so a test may change it between
    // two clicks. No value stands for a cancelled question.
    std::optional<QString> chosen;
    int asked = 0;
};

TEST_F(AddSkillSheetTest, AFreshWriterShowsAnEmptyDraftAndADisabledAdd)
{
    const auto sheet = make(AddSkillSheet::Mode::write);
    SkillWriter *writer = sheet->writer();
    EXPECT_EQ(sheet->header()->head()->titleLabel()->text(), u"Write a skill"_s);
    EXPECT_TRUE(shownIn(*sheet, writer));
    EXPECT_FALSE(shownIn(*sheet, sheet->uploader()));
    EXPECT_EQ(writer->rowPaths(), QStringList({ u"SKILL.md"_s }));
    EXPECT_EQ(writer->open(), u"SKILL.md"_s);
    EXPECT_EQ(writer->frontmatterLabel()->text(), u"---\nname: \ndescription: \"\"\n---"_s);
    EXPECT_TRUE(shownIn(*sheet, writer->bodyEditor()));
    EXPECT_FALSE(shownIn(*sheet, writer->fileEditor()));
    // The shown front matter is 4 + 7 + 16 + 3 = 30 bytes. The foot counts two more, in line with
    // the line break and blank line that a saved file has after the closing dashes.
    EXPECT_EQ(sheet->footLabel()->text(), u"1 file · 32 bytes of 2 MB. Adds to your library."_s);
    EXPECT_EQ(sheet->saveButton()->props().title, u"Add"_s);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_FALSE(writer->nameField()->props().disabled);
    // An empty name is not reported as an error: the field shows its usual hint, and only the
    // disabled button tells that something is still needed.
    EXPECT_EQ(writer->nameField()->props().error, std::nullopt);
    EXPECT_EQ(writer->nameField()->props().hint, SkillDraft::nameHint());
    EXPECT_FALSE(shownIn(*sheet, sheet->failureBanner()));
}

TEST_F(AddSkillSheetTest, AnEditedSkillKeepsItsNameAndListsItsFilesInOrder)
{
    // The files are given out of order on purpose. The rows must come out sorted by path, with
    // SKILL.md ahead of them all although it would sort after "a/b.txt" only by its capital
    // letters being ignored.
    const SkillDraft draft(u"review"_s, u"Reviews code."_s, u"Look closely."_s,
        { { u"scripts/run.sh"_s, u"echo"_s }, { u"notes.md"_s, u"n"_s }, { u"a/b.txt"_s, u"b"_s } });
    const auto sheet = make(AddSkillSheet::Mode::write, EditedSkill { u"review"_s, draft });
    SkillWriter *writer = sheet->writer();
    EXPECT_EQ(sheet->header()->head()->titleLabel()->text(), u"Edit review"_s);
    EXPECT_TRUE(writer->nameField()->props().disabled);
    EXPECT_EQ(writer->nameField()->editor()->text(), u"review"_s);
    EXPECT_EQ(writer->rowPaths(), QStringList({ u"SKILL.md"_s, u"a/b.txt"_s, u"notes.md"_s, u"scripts/run.sh"_s }));
    EXPECT_EQ(writer->bodyEditor()->toPlainText(), u"Look closely."_s);
    EXPECT_TRUE(sheet->footLabel()->text().endsWith(u"Saving changes it for every profile that uses it."_s));
    // The draft's three files and SKILL.md make four. Only the start and end of the foot are
    // compared, so the byte count between them is left open.
    EXPECT_TRUE(sheet->footLabel()->text().startsWith(u"4 files · "_s));
    EXPECT_EQ(sheet->saveButton()->props().title, u"Save"_s);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // Only the script's row carries the mark; SKILL.md has no remove button.
    EXPECT_NE(writer->row(u"scripts/run.sh"_s)->findChild<RunsCode *>(), nullptr);
    EXPECT_EQ(writer->row(u"notes.md"_s)->findChild<RunsCode *>(), nullptr);
    EXPECT_EQ(writer->row(u"SKILL.md"_s)->findChild<KitIconButton *>(), nullptr);
    EXPECT_EQ(writer->row(u"notes.md"_s)->findChild<KitIconButton *>()->props().label, u"Remove notes.md"_s);
}

TEST_F(AddSkillSheetTest, AddFileTakesOnlyPathsInsideTheSkill)
{
    // The draft already holds notes.md, so that path is refused as a duplicate. SKILL.md is
    // refused too, though it is not in the draft's file list.
    const SkillDraft draft(u"x"_s, u"d"_s, QString(), { { u"notes.md"_s, u"n"_s } });
    const struct
    {
        const char *typed;
        // The path as it would be added, trimmed at both ends but with inner spaces kept; no value
        // means it is refused.
        std::optional<QString> added;
    } cases[] = {
        { "  scripts/check.sh\t ", u"scripts/check.sh"_s },
        { "docs/a b.md", u"docs/a b.md"_s },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "SKILL.md", std::nullopt },
        { "notes.md", std::nullopt },
        { "/etc/passwd", std::nullopt },
        { "scripts/", std::nullopt },
        { "a//b", std::nullopt },
        { "./a", std::nullopt },
        { "a/../../b", std::nullopt },
        { "a\\b", std::nullopt },
        { "a\nb", std::nullopt },
        { "a\x7f"
          "b",
            std::nullopt },
    };
    // In the last case the literal is split after \x7f because a hex escape takes in every hex
    // digit that follows, and the "b" would otherwise become part of it.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.typed);
        EXPECT_EQ(SkillWriter::addablePath(QString::fromUtf8(entry.typed), draft), entry.added);
    }
}

TEST_F(AddSkillSheetTest, AddingOpeningEditingAndRemovingFiles)
{
    const auto sheet = make(AddSkillSheet::Mode::write);
    SkillWriter *writer = sheet->writer();
    type(writer->newFileField(), u"  scripts/check.sh  "_s);
    writer->addFileButton()->click();
    // The new file starts with empty text under the trimmed path. The same click also opens it and
    // clears the path field.
    EXPECT_EQ(writer->draft().files, (QMap<QString, QString> { { u"scripts/check.sh"_s, QString() } }));
    EXPECT_EQ(writer->open(), u"scripts/check.sh"_s);
    EXPECT_EQ(writer->newFileField()->editor()->text(), QString());
    EXPECT_EQ(writer->openTitle()->text(), u"scripts/check.sh"_s);
    EXPECT_TRUE(shownIn(*sheet, writer->fileEditor()));
    ASSERT_NE(writer->row(u"scripts/check.sh"_s), nullptr);
    EXPECT_EQ(RunsCode::words(), u"▷ Runs code"_s);
    EXPECT_NE(writer->row(u"scripts/check.sh"_s)->findChild<RunsCode *>(), nullptr);

    // A refused path leaves the field's text in place.
    type(writer->newFileField(), u"SKILL.md"_s);
    writer->addFileButton()->click();
    EXPECT_EQ(writer->newFileField()->editor()->text(), u"SKILL.md"_s);
    EXPECT_EQ(writer->draft().files.size(), 1);

    // Typing goes to whichever file is open. The refused path did not change that, so this text
    // belongs to scripts/check.sh, while the text typed after the next add belongs to notes.md.
    QTest::keyClicks(writer->fileEditor(), u"echo hi"_s);
    type(writer->newFileField(), u"notes.md"_s);
    writer->addFileButton()->click();
    QTest::keyClicks(writer->fileEditor(), u"remember"_s);
    EXPECT_EQ(writer->draft().files.value(u"scripts/check.sh"_s), u"echo hi"_s);
    EXPECT_EQ(writer->draft().files.value(u"notes.md"_s), u"remember"_s);
    EXPECT_EQ(writer->draft().body, QString());

    // A click on a row opens its file with the text kept.
    QTest::mouseClick(writer->row(u"scripts/check.sh"_s), Qt::LeftButton, {}, QPoint(30, 8));
    EXPECT_EQ(writer->open(), u"scripts/check.sh"_s);
    EXPECT_EQ(writer->fileEditor()->toPlainText(), u"echo hi"_s);
    // Eight characters cover "3 files " and stop before the byte count. The three are SKILL.md and
    // the two added files.
    EXPECT_EQ(sheet->footLabel()->text().left(8), u"3 files "_s);

    // Removing another file keeps the open one; removing the open one goes back to SKILL.md.
    writer->row(u"notes.md"_s)->findChild<KitIconButton *>()->click();
    EXPECT_EQ(writer->open(), u"scripts/check.sh"_s);
    EXPECT_EQ(writer->rowPaths(), QStringList({ u"SKILL.md"_s, u"scripts/check.sh"_s }));
    writer->row(u"scripts/check.sh"_s)->findChild<KitIconButton *>()->click();
    EXPECT_EQ(writer->open(), u"SKILL.md"_s);
    EXPECT_TRUE(writer->draft().files.isEmpty());
    EXPECT_TRUE(shownIn(*sheet, writer->bodyEditor()));
}

TEST_F(AddSkillSheetTest, TheNameAndDescriptionMakeTheFrontMatterTheTitleAndTheButton)
{
    const auto sheet = make(AddSkillSheet::Mode::write);
    SkillWriter *writer = sheet->writer();
    const struct
    {
        QString name;
        bool error;
    } names[] = { { u"Bad"_s, true }, { u"9lives"_s, true }, { QString(), false }, { u"house-style"_s, false } };
    // The order matters: the last name typed, house-style, stays in the field and the rest of the
    // test builds on it. Capitals and a leading digit are errors, but an empty name is not.
    for (const auto &entry : names) {
        SCOPED_TRACE(entry.name.toStdString());
        type(writer->nameField(), entry.name);
        EXPECT_EQ(writer->nameField()->props().error.has_value(), entry.error);
    }
    // A good name alone is not enough to save, since the description is still empty.
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // The line break and the spaces after it fold into one space, while the double space inside
    // the first line stays, so "it  for\n  house" becomes "it  for house".
    writer->descriptionArea()->editor()->setPlainText(u"Use it  for\n  house style."_s);
    QTest::keyClicks(writer->bodyEditor(), u"Write plainly."_s);
    EXPECT_EQ(writer->frontmatterLabel()->text(),
        u"---\nname: house-style\ndescription: \"Use it  for house style.\"\n---"_s);
    EXPECT_EQ(sheet->saveButton()->props().title, u"Add house-style"_s);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(writer->draft().body, u"Write plainly."_s);

    // Over the byte limit: the foot turns to the bad colour and saving stops.
    // In lines, as a person's text comes: one line of millions of characters lays out slowly.
    writer->bodyEditor()->setPlainText(QString(QString(79, u'x') + u'\n').repeated(SkillDraft::byteLimit / 80 + 1));
    // Each line is 79 letters and a line break, 80 bytes. Dividing the limit by 80 drops the
    // remainder, so one more line always passes it: a limit of 1000 would give 13 lines, 1040
    // bytes.
    EXPECT_TRUE(writer->draft().overLimit());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(sheet->footLabel()->palette().color(QPalette::WindowText), WorkspaceTheme::bad());
}

TEST_F(AddSkillSheetTest, AnUploadedFolderGivesTickedRowsProblemsAndTheFoot)
{
    const TempDir folder;
    folder.write(u"alpha/SKILL.md"_s, sheetSkillText("alpha"));
    folder.write(u"alpha/scripts/go.sh"_s, "echo");
    folder.write(u"beta/SKILL.md"_s, sheetSkillText("beta"));
    // The length is passed because the data holds zero bytes; without it the array would end at
    // the first of them, after 8 bytes instead of 10.
    folder.write(u"beta/logo.png"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    folder.write(u"gamma/SKILL.md"_s, sheetSkillText("Gamma-Caps"));
    // Done before the sheet is made, so the model already knows beta when the uploaded rows are
    // compared with the library.
    library({ u"beta"_s });
    const auto sheet = make(AddSkillSheet::Mode::upload);
    SkillUploader *uploader = sheet->uploader();
    EXPECT_EQ(sheet->header()->head()->titleLabel()->text(), u"Upload a skill"_s);
    EXPECT_EQ(uploader->title(), u"Drop a skill’s folder here, or choose one"_s);
    EXPECT_EQ(uploader->chooseButton()->props().title, u"Choose a folder"_s);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());

    takeFolder(*sheet, folder.path());
    EXPECT_EQ(uploader->title(), u"3 skills found"_s);
    EXPECT_EQ(uploader->chooseButton()->props().title, u"Choose another"_s);
    EXPECT_EQ(
        uploader->bannerTexts(), QStringList({ u"beta/logo.png isn’t a text file. Skills hold text only for now."_s }));
    // Skills that can be added start out ticked. Beta is among them although its image gave a
    // banner, so a file that isn't text does not rule out the whole skill.
    EXPECT_EQ(uploader->picked(), (QSet<QString> { u"alpha"_s, u"beta"_s }));
    // A skill with a bad name still gets a row that gives the reason, but no tick box, so it
    // cannot be picked.
    EXPECT_EQ(uploader->check(u"Gamma-Caps"_s), nullptr);
    ASSERT_NE(uploader->row(u"Gamma-Caps"_s), nullptr);
    bool reasonShown = false;
    // The label must both hold the reason and be visible within the sheet, as a hidden label with
    // the right text would tell the user nothing.
    for (const QLabel *label : uploader->row(u"Gamma-Caps"_s)->findChildren<QLabel *>())
        reasonShown = reasonShown
            || (label->text() == u"Can’t be added: its name isn’t lowercase letters, numbers and hyphens"_s
                && label->isVisibleTo(sheet.get()));
    EXPECT_TRUE(reasonShown);
    // Only the library's own name is marked as replaced; only the skill with scripts runs code.
    EXPECT_TRUE(uploader->row(u"beta"_s)->findChild<KitBadge *>()->isVisibleTo(sheet.get()));
    // Both rows have a badge and differ in whether it is visible, so visibility is checked here.
    // The mark for code is different: it is missing altogether from a row that doesn't need it.
    EXPECT_FALSE(uploader->row(u"alpha"_s)->findChild<KitBadge *>()->isVisibleTo(sheet.get()));
    EXPECT_NE(uploader->row(u"alpha"_s)->findChild<RunsCode *>(), nullptr);
    EXPECT_EQ(uploader->row(u"beta"_s)->findChild<RunsCode *>(), nullptr);
    EXPECT_EQ(sheet->saveButton()->props().title, u"Add 2 skills"_s);
    EXPECT_EQ(sheet->footLabel()->text(), LibraryWords::uploadFoot(2));

    uploader->check(u"alpha"_s)->click();
    // The number appears in the title only for more than one skill: two ticks give "Add 2 skills",
    // one gives "Add", and none disables the button.
    EXPECT_EQ(sheet->saveButton()->props().title, u"Add"_s);
    EXPECT_EQ(sheet->footLabel()->text(), LibraryWords::uploadFoot(1));
    uploader->check(u"beta"_s)->click();
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(sheet->footLabel()->text(), LibraryWords::uploadFoot(0));
}

TEST_F(AddSkillSheetTest, DropsAndTheFolderQuestionReplaceTheUploadOrKeepIt)
{
    const TempDir one;
    one.write(u"SKILL.md"_s, sheetSkillText("one"));
    const TempDir two;
    two.write(u"SKILL.md"_s, sheetSkillText("two"));
    const auto sheet = make(AddSkillSheet::Mode::upload);
    SkillUploader *uploader = sheet->uploader();

    QMimeData data;
    // Two folders are dropped at once and only the first is taken, so the upload below holds the
    // single skill "one". The events keep a bare pointer to this data, which has to outlive them.
    data.setUrls({ QUrl::fromLocalFile(one.path()), QUrl::fromLocalFile(two.path()) });
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    // The event is delivered before the call returns, so whether it was accepted and the dropping
    // state can be checked at once. Only the folder reading after the drop needs a wait.
    QCoreApplication::sendEvent(uploader, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(uploader->dropping());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(uploader, &drop);
    EXPECT_FALSE(uploader->dropping());
    ASSERT_TRUE(spinFor([&] { return uploader->upload().has_value(); }));
    ASSERT_EQ(uploader->upload()->skills.size(), 1);
    EXPECT_EQ(uploader->upload()->skills.first().name, u"one"_s);

    // A drag of web addresses only is refused.
    QMimeData web;
    web.setUrls({ QUrl(u"https://example.com/skill"_s) });
    QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &web, Qt::LeftButton, {});
    QCoreApplication::sendEvent(uploader, &refused);
    EXPECT_FALSE(refused.isAccepted());

    // A cancelled question keeps the upload and its ticks; a chosen folder replaces both.
    uploader->setPicked(u"one"_s, false);
    // The only skill was unticked just before this click. A new read of the folder would tick it
    // again, so the empty set below proves that the cancel left the upload alone.
    uploader->chooseButton()->click();
    ASSERT_TRUE(spinFor([&] { return asked == 1; }));
    // The count tells only that the question was asked. This gives the sheet a turn to act on the
    // answer before the test checks that nothing changed.
    QCoreApplication::processEvents();
    EXPECT_EQ(uploader->upload()->skills.first().name, u"one"_s);
    EXPECT_TRUE(uploader->picked().isEmpty());
    chosen = two.path();
    uploader->chooseButton()->click();
    ASSERT_TRUE(spinFor([&] { return uploader->upload()->skills.first().name == u"two"_s; }));
    EXPECT_EQ(uploader->picked(), QSet<QString> { u"two"_s });
}

TEST_F(AddSkillSheetTest, AWrittenSkillIsSavedWithoutASourceThenDone)
{
    const auto sheet = make(AddSkillSheet::Mode::write);
    type(sheet->writer()->nameField(), u"house-style"_s);
    sheet->writer()->descriptionArea()->editor()->setPlainText(u"Our style."_s);
    QTest::keyClicks(sheet->writer()->bodyEditor(), u"Be brief."_s);
    // Drops whatever was sent before the save, so that the call list and the refresh count below
    // belong to the save alone.
    fake.clearRequests();
    sheet->save();
    // The save returns while its request is still under way, so the busy state has to be checked
    // before the event loop is spun.
    EXPECT_TRUE(sheet->working());
    EXPECT_EQ(sheet->saveButton()->props().title, u"Saving…"_s);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    EXPECT_EQ(dones, (QList<std::optional<QString>> { u"house-style"_s }));
    EXPECT_FALSE(sheet->working());
    // A new skill: no version read, a null version, no "source".
    EXPECT_EQ(skillCalls(), QStringList({ u"PUT /v1/platform/skills/house-style"_s }));
    const QJsonObject body = bodyOf(sheetRequests().first());
    EXPECT_TRUE(body.value(u"version"_s).isNull());
    EXPECT_FALSE(body.contains(u"source"_s));
    // The file is the front matter, a blank line, the body and a closing line break. The
    // description is written in quotes.
    EXPECT_EQ(body.value(u"files"_s).toObject().value(u"SKILL.md"_s).toString(),
        u"---\nname: house-style\ndescription: \"Our style.\"\n---\n\nBe brief.\n"_s);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_TRUE(skills.skill(u"house-style"_s).has_value());
}

TEST_F(AddSkillSheetTest, UploadsSaveInOrderWithTheVersionOfThatMomentAndStopAtTheFirstRefusal)
{
    const TempDir folder;
    for (const QByteArray name : { "alpha", "beta", "gamma" })
        folder.write(QString::fromLatin1(name) + u"/SKILL.md"_s, sheetSkillText(name));
    // The model learns version 3 here, and the put further down raises the stored version to 7
    // without a refresh. Saving has to read 7 first and send it back, which leaves alpha at 8;
    // sending the remembered 3 would show up in the check.
    library({ u"alpha"_s }, 3);
    const auto sheet = make(AddSkillSheet::Mode::upload);
    takeFolder(*sheet, folder.path());
    // The library's copy changes elsewhere while the sheet is open: the save carries the new one.
    skills.putSkill(sheetLibrarySkill(u"alpha"_s), 7);
    fake.on("PUT", u"/v1/platform/skills/beta"_s,
        [](const RecordedRequest &) { return FakeResponse::error(400, u"skill_invalid"_s); });
    fake.clearRequests();
    sheet->save();
    // Waits for the work to end rather than for an answer, because a refused save never calls
    // done.
    ASSERT_TRUE(spinFor([&] { return !sheet->working(); }));

    EXPECT_EQ(lines(skillCalls()),
        lines({ u"GET /v1/platform/skills/alpha"_s, u"PUT /v1/platform/skills/alpha"_s,
            u"PUT /v1/platform/skills/beta"_s }));
    // Index 0 is the version read for alpha, 1 its save and 2 the save of beta. Beta is not in the
    // library, so no read comes before it.
    const QList<RecordedRequest> calls = sheetRequests();
    EXPECT_EQ(bodyOf(calls.at(1)).value(u"version"_s).toInteger(), 7);
    EXPECT_EQ(bodyOf(calls.at(1)).value(u"source"_s).toString(), u"upload"_s);
    EXPECT_EQ(bodyOf(calls.at(2)).value(u"source"_s).toString(), u"upload"_s);
    EXPECT_EQ(refreshes(), 2);
    EXPECT_TRUE(dones.isEmpty());
    const QString sentence = CloudFailure(u"skill_invalid"_s, std::nullopt).userText();
    // With several skills in one save, the name goes in front to tell which was refused. A lone
    // skill gets the bare sentence.
    EXPECT_EQ(sheet->failure(), u"beta: "_s + sentence);
    EXPECT_TRUE(shownIn(*sheet, sheet->failureBanner()));
    EXPECT_EQ(sheet->failureBanner()->props().text, u"beta: "_s + sentence);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // Alpha was saved before the refusal and stays saved, as nothing is rolled back. Gamma came
    // after it and was never sent.
    EXPECT_EQ(skills.skill(u"alpha"_s)->version, 8);
    EXPECT_FALSE(skills.skill(u"gamma"_s).has_value());
}

TEST_F(AddSkillSheetTest, ASingleRefusalShowsTheSentenceAloneAndTheSheetStays)
{
    const TempDir folder;
    folder.write(u"SKILL.md"_s, sheetSkillText("solo"));
    const auto sheet = make(AddSkillSheet::Mode::upload);
    takeFolder(*sheet, folder.path());
    skills.refuse(FakeSkillsArea::Route::saveSkill, 409, u"skill_conflict"_s);
    sheet->save();
    ASSERT_TRUE(spinFor([&] { return !sheet->working(); }));
    EXPECT_EQ(sheet->failure(), CloudFailure(u"skill_conflict"_s, std::nullopt).userText());
    EXPECT_TRUE(dones.isEmpty());

    // Trying again after the platform recovers ends the sheet with the name.
    skills.force(FakeSkillsArea::Route::saveSkill, std::nullopt);
    // The same sheet saves again without taking the folder anew, so a refusal must leave the
    // upload and its ticks in place.
    sheet->save();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    EXPECT_EQ(dones.first(), u"solo"_s);
}

TEST_F(AddSkillSheetTest, TheCatalogModesHostTheBrowserAndStartItOverOnEachSwitch)
{
    int made = 0;
    QList<AddSkillSheet::Mode> seen;
    auto sheet = std::make_unique<AddSkillSheet>(AddSkillSheet::Props {
        .platform = model.get(),
        .done = [this](std::optional<QString> answer) { dones.append(answer); },
        .mode = AddSkillSheet::Mode::recommended,
        .browser =
            [&](AddSkillSheet &host) {
                ++made;
                // Reading the mode inside the callback proves that the sheet has already switched
                // when it asks for a browser, so a browser can rely on the mode of its host.
                seen.append(host.mode());
                return new QLabel(u"browser"_s);
            },
    });
    layOut(*sheet, AddSkillSheet::leastWidth);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(shownIn(*sheet, sheet->browser()));
    EXPECT_FALSE(shownIn(*sheet, sheet->writer()));
    EXPECT_FALSE(sheet->canSave());
    EXPECT_EQ(sheet->footWords(), QString());
    // Set before the switch to show that the count belongs to the sheet and outlives the browser
    // that is replaced.
    sheet->setShelfCount(6);
    sheet->setMode(AddSkillSheet::Mode::all);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(seen, (QList<AddSkillSheet::Mode> { AddSkillSheet::Mode::recommended, AddSkillSheet::Mode::all }));
    EXPECT_EQ(sheet->shelfCount(), 6);
    sheet->setMode(AddSkillSheet::Mode::write);
    // Leaving the catalog modes drops the browser instead of hiding it, so the pointer is null and
    // callers must check the mode or the pointer first.
    EXPECT_EQ(sheet->browser(), nullptr);
    EXPECT_TRUE(shownIn(*sheet, sheet->writer()));
    EXPECT_EQ(sheet->writer()->draft(), SkillDraft());
    // Both ways of ending report through done. The callback here only records, so the sheet lives
    // on and can give a second answer.
    sheet->finish(u"pdf"_s);
    sheet->cancelButton()->click();
    EXPECT_EQ(dones, (QList<std::optional<QString>> { u"pdf"_s, std::nullopt }));

    // Without a browser the catalog face is an empty placeholder.
    const auto bare = make(AddSkillSheet::Mode::all);
    ASSERT_NE(bare->browser(), nullptr);
    EXPECT_EQ(bare->browser()->objectName(), u"add-skill-catalog-placeholder"_s);
}

TEST_F(AddSkillSheetTest, APresentedSheetLeavesItsLayerBeforeDoneHearsTheAnswer)
{
    QWidget host;
    host.resize(1280, 900);
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    // Becomes null by itself when the layer is destroyed. The callback captures it by reference,
    // because it gets its value only after present returns.
    QPointer<AgentsSheetHost> layer;
    bool layerGoneFirst = false;
    layer = AddSkillSheet::present(host,
        { .platform = model.get(),
            .done =
                [&](std::optional<QString> answer) {
                    // Either deleted or merely hidden counts as gone, since deletion may come
                    // later than the answer.
                    layerGoneFirst = !layer || !layer->isVisible();
                    dones.append(answer);
                },
            .mode = AddSkillSheet::Mode::upload });
    ASSERT_NE(layer, nullptr);
    auto *sheet = host.findChild<AddSkillSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisibleTo(&host));
    EXPECT_EQ(sheet->mode(), AddSkillSheet::Mode::upload);
    sheet->cancelButton()->click();
    EXPECT_EQ(dones, (QList<std::optional<QString>> { std::nullopt }));
    EXPECT_TRUE(layerGoneFirst);
    // Deferred deletes are not carried out until control returns to an event loop, which does not
    // happen inside a test body, so they are sent by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(layer.isNull());
}

} // namespace
