/*
 * Brings the add-skill sheet into each of its states, checks that the widget typical of that state
 * is showing, and saves a picture of it. A table describes the states; for each row, render()
 * builds a new sheet per size and appearance, lets it settle, takes the row's steps and settles it
 * again before grabbing. The sheets share one temporary folder of skills and one platform model,
 * both owned by the fixture.
 */
#include "Shell/SkillSheet/AddSkillSheet.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Library/PlatformSkill.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SkillSheet/SkillUploader.h"
#include "Shell/SkillSheet/SkillWriter.h"

#include "Support/RenderSheet.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using SheetMode = AddSkillSheet::Mode;

// A row names only what differs from a plain write sheet: the mode defaults to write, and empty
// steps are skipped.
struct SheetRenderState
{
    const char *name;
    SheetMode mode = SheetMode::write;
    std::optional<EditedSkill> editing;
    // Steps taken once the sheet shows, as a person would take them.
    std::function<void(AddSkillSheet &)> steps;
    // An identifier the state must show.
    QString shows;
};

// Runs a fixed number of turns without waiting for new events. Work that finishes later, such as
// reading a folder, needs its own wait, as in sheetRenderTakeFolder().
void sheetRenderSettle()
{
    for (int turn = 0; turn < 200; ++turn)
        QCoreApplication::processEvents();
}

// The folder holds three skills that differ on purpose: one with a script, one with an image and
// the same name as the skill already on the platform, and one with capitals in its name.
class AddSkillSheetRender : public ::testing::Test
{
public:
    AddSkillSheetRender()
    {
        WorkspaceFont::registerUnbundled();
        m_folder.write(u"pdf-tools/SKILL.md"_s,
            "---\nname: pdf-tools\ndescription: Fills, splits and merges PDF forms.\n---\nUse pdftk.\n");
        m_folder.write(u"pdf-tools/scripts/fill.py"_s, "print('fill')\n");
        m_folder.write(u"house-style/SKILL.md"_s,
            "---\nname: house-style\ndescription: How we write: short sentences, plain words, no jargon.\n---\n");
        // The length is given because the data contains zero bytes; without it QByteArray would
        // stop at the first one and keep 8 of the 10.
        m_folder.write(u"house-style/logo.png"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
        m_folder.write(u"Release-Notes/SKILL.md"_s,
            "---\nname: Release-Notes\ndescription: Drafts release notes from merged pull requests.\n---\n");
        PlatformModel::Context(m_platform)
            .setSkills({ PlatformSkill(u"house-style"_s, u"house-style"_s, u"Ours"_s, std::nullopt, false, {}) });
    }

    // Makes four pictures of one state, at the least and the ideal size in light and dark. The
    // sheet is new each time, so steps taken in one picture cannot show in the next.
    void render(const SheetRenderState &state)
    {
        SCOPED_TRACE(state.name);
        const KitMotion::Pin still(false);
        for (const QSize size : { QSize(AddSkillSheet::leastWidth, AddSkillSheet::leastHeight),
                 QSize(AddSkillSheet::idealWidth, AddSkillSheet::idealHeight) }) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                const ScopedAppearance pinned(appearance);
                // Finishing does nothing and the chooser answers at once with no choice, so no
                // dialog can hold up the test.
                AddSkillSheet sheet({ .platform = &m_platform,
                    .editing = state.editing,
                    .done = [](std::optional<QString>) {},
                    .mode = state.mode,
                    .chooser = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; } });
                // Has to be set before show(): the sheet is then laid out and gets its events as
                // if shown, but no window appears.
                sheet.setAttribute(Qt::WA_DontShowOnScreen);
                sheet.resize(size);
                sheet.show();
                sheetRenderSettle();
                // The steps come after the first settling, so they find the sheet's widgets built.
                if (state.steps)
                    state.steps(sheet);
                sheetRenderSettle();
                // Steps may add or resize widgets; this applies the pending layout now, so that
                // the grab does not catch the old one.
                sheet.layout()->activate();
                sheetRenderSettle();
                // Catches a sheet that never reached its state. As this is an EXPECT, the picture
                // is still saved and can be looked at.
                EXPECT_TRUE(shownIn(sheet, byIdentifier(sheet, state.shows))) << state.shows.toStdString();
                const QImage image = RenderSheet::grab(sheet, 1);
                // Grabbed at a scale of 1, so a picture has one pixel for each unit of the sheet's
                // size, and a sheet that refused the size would show here.
                EXPECT_EQ(image.size(), size);
                RenderSheet::save(image,
                    u"add-skill-sheet-%1-%2-%3"_s.arg(QString::fromLatin1(state.name))
                        .arg(size.width())
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
            }
        }
    }

    [[nodiscard]] QString folder() const { return m_folder.path(); }

private:
    TempDir m_folder;
    PlatformModel m_platform { PlatformModel::Services {} };
};

// Takes `folder` as a drop would, and waits for its read to be shown, however long the machine
// takes: a render of the state before would show nothing of it.
void sheetRenderTakeFolder(AddSkillSheet &sheet, const QString &folder)
{
    // The pointer turns null if the uploader is deleted while events run, so the loop ends instead
    // of reading a dead object.
    const QPointer<SkillUploader> uploader = sheet.uploader();
    uploader->takeFolder(folder);
    // There is no time limit: the loop ends when the read is shown or the uploader is gone.
    while (uploader && !uploader->upload())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // A failure here returns only from this helper, and render() still goes on to its own checks.
    ASSERT_TRUE(uploader) << "the uploader went before the folder was read";
    QStringList names;
    for (const SkillDraft &skill : uploader->upload()->skills)
        names.append(skill.name);
    EXPECT_TRUE(names.contains(u"pdf-tools"_s)) << "the folder's read showed " << names.join(u", "_s).toStdString();
}

TEST_F(AddSkillSheetRender, EveryMode)
{
    // The files include a path far longer than the others, to show how the file list copes at the
    // least width.
    const SkillDraft edited(u"release-check"_s, u"Checks a release before it ships: versions, notes and tags."_s,
        u"# Release check\n\nRun the script, then read its report.\n"_s,
        { { u"scripts/check.sh"_s, u"#!/bin/sh\ngit describe --tags\n"_s },
            { u"reference/very/long/folder/name/of/notes-for-the-release.md"_s, u"Notes"_s },
            { u"templates/notes.md"_s, u"## Changes\n"_s } });
    const QString dropped = folder();
    // Eight states at four pictures each make 32 files.
    const QList<SheetRenderState> states {
        { .name = "recommended", .mode = SheetMode::recommended, .shows = u"add-skill-catalog-placeholder"_s },
        { .name = "write", .shows = u"skill-writer"_s },
        { .name = "write-typed",
            .steps =
                [](AddSkillSheet &sheet) {
                    SkillWriter &writer = *sheet.writer();
                    writer.edit([](SkillDraft &draft) {
                        draft.name = u"House style"_s;
                        draft.description = u"Use when writing anything a customer reads."_s;
                        draft.body = u"Short sentences. Plain words.\n"_s;
                    });
                    // The draft was changed directly and not through the fields, so each field is
                    // told to read it again, and the body's editor is given its text by hand.
                    writer.nameField()->refresh();
                    writer.descriptionArea()->refresh();
                    writer.bodyEditor()->setPlainText(writer.draft().body);
                    // Ends in a slash with no file name, which leaves the new file's path half
                    // typed in the picture.
                    writer.setNewFile(u"scripts/"_s);
                },
            .shows = u"skill-frontmatter"_s },
        { .name = "edit",
            .editing = EditedSkill { u"release-check"_s, edited },
            .steps = [](AddSkillSheet &sheet) { sheet.writer()->setOpen(u"scripts/check.sh"_s); },
            .shows = u"skill-file-text"_s },
        { .name = "write-failed",
            .editing = EditedSkill { u"release-check"_s, edited },
            .steps = [](AddSkillSheet &sheet) { sheet.save(); },
            .shows = u"add-skill-failure"_s },
        { .name = "upload", .mode = SheetMode::upload, .shows = u"skill-drop-zone"_s },
        { .name = "upload-dropping",
            .mode = SheetMode::upload,
            .steps = [](AddSkillSheet &sheet) { sheet.uploader()->setDropping(true); },
            .shows = u"skill-drop-zone"_s },
        { .name = "upload-found",
            .mode = SheetMode::upload,
            .steps = [dropped](AddSkillSheet &sheet) { sheetRenderTakeFolder(sheet, dropped); },
            .shows = u"upload-skill-row-pdf-tools"_s },
    };
    for (const SheetRenderState &state : states)
        render(state);
}

} // namespace
} // namespace quenby::test
