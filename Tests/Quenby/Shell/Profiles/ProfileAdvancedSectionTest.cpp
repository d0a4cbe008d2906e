/*
 * Checks the collapsible advanced section of the profile form: when it is open, and what its
 * controls write to the draft. Each test sets the world's lists of skills or unsupported settings
 * first, then calls make with the profile's own JSON and any parent documents, and reaches the
 * section through the form. Edits go through the real controls and are read back from the draft.
 * The rule behind most checks is that the draft stores only what differs from the parent or the
 * default.
 */
#include "Shell/Profiles/ProfileAdvancedSection.h"

#include "Profiles/StartupRunAs.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitStepperField.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Profiles/ProfileProjectFiles.h"
#include "Shell/Profiles/ProfileSoftwareList.h"
#include "Shell/Profiles/StartupCommandsList.h"
#include "Shell/Profiles/ProfileToolsGroup.h"

#include "ProfileFormWorld.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class ProfileAdvancedSectionTest : public ProfileFormWorld
{
public:
    // Asks the form each time, so a test that calls make again gets the section of the current
    // form.
    [[nodiscard]] ProfileAdvancedSection *advanced() const { return form->advanced(); }
    // Gives the draft's own entries and not the merged list: with "node@22" on the parent and
    // nothing added, it is empty.
    [[nodiscard]] QStringList languages() const
    {
        return ProfileLists::software(draft.document, PlatformSoftwareList::languages);
    }
};

TEST_F(ProfileAdvancedSectionTest, ANewProfileStartsClosedAndTheCardOpensAndClosesIt)
{
    make(ProfileEditorMode::profile, "{}");
    EXPECT_FALSE(advanced()->isOpen());
    // isVisibleTo asks whether the part would show if the section were shown, so the form needs no
    // window on screen.
    EXPECT_FALSE(advanced()->tools()->isVisibleTo(advanced()));
    EXPECT_FALSE(advanced()->card()->accessibleName().isEmpty());
    advanced()->card()->click();
    EXPECT_TRUE(advanced()->isOpen());
    EXPECT_TRUE(advanced()->tools()->isVisibleTo(advanced()));
    // The draft is empty here, so "5m" and "60s" are the steppers' defaults and not stored values.
    EXPECT_EQ(advanced()->idleStepper()->props().value.value(), u"5m"_s);
    EXPECT_EQ(advanced()->waitingStepper()->props().value.value(), u"60s"_s);
    EXPECT_TRUE(advanced()->languages()->rowViews().isEmpty());
    advanced()->card()->click();
    EXPECT_FALSE(advanced()->isOpen());
}

TEST_F(ProfileAdvancedSectionTest, WhatNeedsThePersonHoldsTheSectionOpen)
{
    PlatformSkill playwright;
    playwright.id = u"skl-pw"_s;
    playwright.name = u"playwright"_s;
    skills.append(playwright);
    struct Case
    {
        const char *name;
        QByteArray own;
        QList<PlatformUnsupportedSetting> unsupported;
        bool open;
    };
    // The section is held open by something in it that needs attention: a browser skill with root
    // denied, an unsupported lifecycle or project files setting, or a setup text one byte over the
    // limit. An unsupported model.effort does not count, because its note belongs to the model
    // section.
    const QList<Case> cases {
        { "nothing", R"({"runtime":{"type":"claude-code"}})", {}, false },
        { "a browser tool without root", R"({"capabilities":{"skills":["skl-pw"],"root":false}})", {}, true },
        { "an unsupported lifecycle setting", "{}", { { u"lifecycle.idle"_s, u"no sleep."_s } }, true },
        { "an unsupported project files setting", "{}", { { u"instructions.useProjectInstructions"_s, u"none."_s } },
            true },
        { "an unsupported model setting", "{}", { { u"model.effort"_s, u"none."_s } }, false },
        { "commands over the limit",
            QByteArray(R"({"software":{"setup":")") + QByteArray(int(ProfileDraft::setupLimit) + 1, 'x') + R"("}})", {},
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unsupported = c.unsupported;
        make(ProfileEditorMode::profile, c.own);
        EXPECT_EQ(advanced()->isOpen(), c.open);
        if (c.open) {
            // A click flips the person's choice but the section stays open.
            advanced()->card()->click();
            EXPECT_TRUE(advanced()->isOpen());
            // isOpen would be true even if the click had been ignored. advancedOpen holds the
            // person's own choice, so it shows that the click was taken.
            EXPECT_TRUE(advanced()->advancedOpen());
        }
    }
}

TEST_F(ProfileAdvancedSectionTest, SleepStepsStoreOnlyWhatDiffersFromTheParent)
{
    make(ProfileEditorMode::profile, "{}", { R"({"id":"p","name":"P","lifecycle":{"idle":"15m"}})" });
    KitStepperField *idle = advanced()->idleStepper();
    EXPECT_EQ(idle->props().value.value(), u"15m"_s);
    idle->props().value.write(u"1h"_s);
    EXPECT_EQ(draft.document.value({ u"lifecycle"_s, u"idle"_s })->string(), u"1h"_s);
    idle->props().value.write(u"15m"_s);
    // Writing the parent's "15m" takes the stored value out again, and the lifecycle object goes
    // with it once it is empty.
    EXPECT_FALSE(draft.document.value({ u"lifecycle"_s }));
    // A value that is not text shows the column's unset value.
    make(ProfileEditorMode::profile, R"({"lifecycle":{"waitingForUser":30}})");
    EXPECT_EQ(advanced()->waitingStepper()->props().value.value(), u"60s"_s);
    // Writing the default over the number 30 removes it, although the stepper already showed "60s"
    // before the write.
    advanced()->waitingStepper()->props().value.write(u"60s"_s);
    EXPECT_FALSE(draft.document.value({ u"lifecycle"_s, u"waitingForUser"_s }));
}

TEST_F(ProfileAdvancedSectionTest, LanguagesTakeOnlyWhatTheNameRuleAccepts)
{
    make(ProfileEditorMode::profile, "{}", { R"({"id":"p","name":"P","software":{"languages":["node@22"]}})" });
    advanced()->setOpen(true);
    ProfileSoftwareList *list = advanced()->languages();
    ASSERT_EQ(list->rowViews().size(), 1);
    struct Case
    {
        QString typed;
        bool accepted;
        std::optional<QString> hint;
    };
    // "Python@3" fails on its capital letter and "python" for want of a version, and both get the
    // same hint. A leading "-" has a hint of its own because the draft uses that sign to mark a
    // removed entry. The accepted case must stay last, since its text is what Return adds after
    // the loop.
    const QList<Case> cases {
        { u"Python@3"_s, false, u"Letters, digits and @ / . _ + = : - only, as name@version."_s },
        { u"python"_s, false, u"Letters, digits and @ / . _ + = : - only, as name@version."_s },
        { u"-node"_s, false,
            u"A name can\u2019t start with -. To leave out an inherited one, use Remove on its row."_s },
        { u" python@3.13 "_s, true, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        list->field()->editor()->clear();
        list->field()->editor()->setFocus();
        QTest::keyClicks(list->field()->editor(), c.typed);
        EXPECT_EQ(list->adding(), c.typed);
        EXPECT_EQ(list->addButton()->isEnabled(), c.accepted);
        EXPECT_EQ(list->hint()->isVisibleTo(list), c.hint.has_value());
        if (c.hint) {
            EXPECT_EQ(list->hint()->text(), *c.hint);
        }
    }
    QTest::keyClick(list->field()->editor(), Qt::Key_Return);
    EXPECT_EQ(languages(), QStringList { u"python@3.13"_s });
    EXPECT_TRUE(list->adding().isEmpty());

    QApplication::processEvents();
    ASSERT_EQ(list->rowViews().size(), 2);
    // The inherited row is struck through on Remove and comes back with Add back.
    auto *remove = list->rowViews().first()->findChild<QAbstractButton *>();
    ASSERT_TRUE(remove);
    // Removing an inherited entry stores a marker with the name only: "node@22" becomes "-node",
    // without the version.
    remove->click();
    EXPECT_EQ(languages(), (QStringList { u"python@3.13"_s, u"-node"_s }));
    QApplication::processEvents();
    // The row and its button are looked up again after the events have run, because the list may
    // have built new rows.
    list->rowViews().first()->findChild<QAbstractButton *>()->click();
    EXPECT_EQ(languages(), QStringList { u"python@3.13"_s });
    // Another version of an inherited language replaces it for this profile.
    list->setAdding(u"node@24"_s);
    // Matching goes by the name before the @, so "node@24" takes the place of the parent's
    // "node@22" with no "-node" beside it.
    EXPECT_TRUE(list->add());
    EXPECT_EQ(languages(), (QStringList { u"python@3.13"_s, u"node@24"_s }));
}

TEST_F(ProfileAdvancedSectionTest, TheProjectFilesSwitchShowsOnlyForAProfile)
{
    make(ProfileEditorMode::profile, "{}");
    advanced()->setOpen(true);
    KitToggle *toggle = advanced()->projectFiles()->toggle();
    ASSERT_TRUE(advanced()->projectFiles()->isVisibleTo(advanced()));
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    // Only the off state is stored, as false. On is the default, so switching back removes the
    // value instead of writing true.
    EXPECT_EQ(draft.document.value(ProfileProjectFiles::path())->boolean(), false);
    toggle->click();
    EXPECT_FALSE(draft.document.value(ProfileProjectFiles::path()));
    make(ProfileEditorMode::agent, "{}");
    advanced()->setOpen(true);
    EXPECT_FALSE(advanced()->projectFiles()->isVisibleTo(advanced()));
}

TEST_F(ProfileAdvancedSectionTest, SoftwareNotesShowEvenWhileClosed)
{
    unsupported = { { u"software.languages"_s, u"it brings its own."_s } };
    make(ProfileEditorMode::profile, R"({"runtime":{"type":"codex"}})");
    EXPECT_FALSE(advanced()->isOpen());
    // An unsupported software setting does not hold the section open, so its note has to be
    // visible outside the part that folds away.
    ASSERT_TRUE(advanced()->softwareNotes()->isVisibleTo(advanced()));
    EXPECT_EQ(advanced()->softwareNotes()->text(), u"Not supported by Codex: it brings its own."_s);
}

} // namespace

TEST_F(ProfileAdvancedSectionTest, TheSummaryCardCutsTheTextItHasNoRoomForInsteadOfLeavingItOut)
{
    make(ProfileEditorMode::profile, "{}");
    QAbstractButton *card = advanced()->card();
    // The card alone, at widths of its own, then back in its section.
    QWidget *home = card->parentWidget();
    card->setParent(nullptr);
    // Draws the card at the given width and returns the right-most column with something drawn on
    // it, or 0 when there is none. The fill colour is sampled at row 3, above the band of rows
    // that is searched. The search keeps 14 pixels clear of each side.
    const auto drawnTo = [card](int width) {
        card->resize(width, ProfileAdvancedSection::cardHeight);
        const QImage image = picture(*card);
        const QColor ground = image.pixelColor(width / 2, 3);
        // The right-most column inside the card's side insets with anything but its fill.
        for (int x = width - 15; x > 14; --x) {
            for (int y = 12; y < ProfileAdvancedSection::cardHeight - 12; ++y) {
                if (!sameColor(image.pixelColor(x, y), ground, 24))
                    return x;
            }
        }
        return 0;
    };
    const int whole = drawnTo(2400);
    // At 2400 wide the whole text is expected to fit. This stops the test if hardly anything was
    // drawn, as the widths below would then mean nothing.
    ASSERT_GT(whole, 60);
    // Ten points short of its whole row, the last text still reaches the trailing inset, cut
    // short, rather than leaving the gap of a whole part where it would have been.
    const int narrow = whole + 14 + 1 - 10;
    // For example, if the text ends at column 400, the exact fit is 415 wide and the card is drawn
    // at 405. Its last usable column is then 390, and the text must reach at least 380.
    EXPECT_GE(drawnTo(narrow), narrow - 14 - 11);
    // The card needs its parent back, so that it is destroyed along with the section.
    card->setParent(home);
}
