/*
 * Checks the form's lists of skills, connections and credentials: what a row's button writes to
 * the draft, what the picker offers, and where the links lead. The tests click real buttons,
 * compare the draft's own entries, and let the event loop turn where rows have to be rebuilt
 * before they are read again. An inherited item is left out by an entry with a minus sign, so the
 * draft's list and the visible rows are not the same thing and are checked apart.
 */
#include "Shell/Profiles/ProfileLibrarySection.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileChoicePicker.h"
#include "Shell/Profiles/ProfileCredentialsSection.h"

#include "ProfileFormWorld.h"

#include <QAbstractButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The parent supplies one skill, skl-lint, so tests can tell an inherited row from an own one.
constexpr const char *kLibraryParent
    = R"({"id":"builder","name":"Builder","runtime":{"type":"claude-code"},"capabilities":{"skills":["skl-lint"]}})";

class ProfileLibrarySectionTest : public ProfileFormWorld
{
public:
    // Reads the ids from the rows' object names, in the order shown: "profile-row-skl-lint" gives
    // "skl-lint". `sliced` requires each name to be at least as long as the prefix.
    [[nodiscard]] QStringList rowIds(ProfileLibrarySection *section) const
    {
        QStringList ids;
        for (QWidget *row : section->rows()->rows())
            ids.append(row->objectName().sliced(QStringLiteral("profile-row-").size()));
        return ids;
    }
    // Returns an empty list both for a closed picker and for one with nothing to offer, so a test
    // that cares about the difference has to look at `picker()` too.
    [[nodiscard]] QStringList offers(ProfileLibrarySection *section) const
    {
        QStringList ids;
        if (ProfileChoicePicker *picker = section->picker()) {
            for (const ProfileChoicePicker::Offer &offer : picker->props().offers)
                ids.append(offer.id);
        }
        return ids;
    }
    // The entries as the draft itself stores them, without the parent's and with the minus entries
    // still in place.
    [[nodiscard]] QStringList own() const
    {
        return ProfileLists::library(draft.document, ProfileLists::LibraryList::skills);
    }
};

TEST_F(ProfileLibrarySectionTest, RemovingAndTakingBackFollowWhereTheItemComesFrom)
{
    make(ProfileEditorMode::profile, R"({"capabilities":{"skills":["skl-review","skl-gone"]}})", { kLibraryParent });
    ProfileLibrarySection *skills = form->skills();
    // The parent's first, then the profile's own; an id the library lacks still has a row.
    EXPECT_EQ(rowIds(skills), (QStringList { u"skl-lint"_s, u"skl-review"_s, u"skl-gone"_s }));

    // The profile cannot delete what its parent lists, so the click adds "-skl-lint" to its own
    // entries.
    skills->rows()->rowButton(u"skl-lint"_s)->click();
    EXPECT_EQ(own(), (QStringList { u"skl-review"_s, u"skl-gone"_s, u"-skl-lint"_s }));
    QApplication::processEvents();
    // The left-out item keeps its row, since that row carries the button to take it back.
    EXPECT_EQ(rowIds(skills).size(), 3);
    EXPECT_EQ(skills->rows()->rowButton(u"skl-lint"_s)->props().title, u"Add back"_s);

    // An own item is simply deleted from the list, while the second click on the inherited one
    // deletes its minus entry. Of the three entries only skl-review is left.
    skills->rows()->rowButton(u"skl-gone"_s)->click();
    skills->rows()->rowButton(u"skl-lint"_s)->click();
    EXPECT_EQ(own(), QStringList { u"skl-review"_s });
    QApplication::processEvents();
    EXPECT_EQ(rowIds(skills), (QStringList { u"skl-lint"_s, u"skl-review"_s }));
    EXPECT_EQ(skills->rows()->rowButton(u"skl-lint"_s)->props().title, u"Remove"_s);
}

TEST_F(ProfileLibrarySectionTest, ThePickerOffersWhatNoRowUsesAndClosesOnAPick)
{
    make(ProfileEditorMode::profile, "{}", { kLibraryParent });
    ProfileLibrarySection *skills = form->skills();
    skills->addButton()->click();
    ASSERT_TRUE(skills->picker());
    EXPECT_EQ(form->picking(), u"skills"_s);
    // The library has two skills and the parent already brings skl-lint, so one remains to offer.
    EXPECT_EQ(offers(skills), QStringList { u"skl-review"_s });
    skills->picker()->offerButtons().first()->click();
    EXPECT_EQ(own(), QStringList { u"skl-review"_s });
    EXPECT_FALSE(form->picking());
    EXPECT_FALSE(skills->picker());

    // Everything in use: the note and an empty list; a left-out item is offered again.
    skills->addButton()->click();
    EXPECT_TRUE(offers(skills).isEmpty());
    EXPECT_EQ(skills->picker()->props().note, u"Everything in your library is here."_s);
    // The picker stays open during this click, and its offers follow the draft: leaving skl-lint
    // out makes it available again.
    skills->rows()->rowButton(u"skl-lint"_s)->click();
    EXPECT_EQ(offers(skills), QStringList { u"skl-lint"_s });
    skills->picker()->offerButtons().first()->click();
    // Picking a left-out item removes its minus entry and adds nothing, because the parent
    // supplies the item again.
    EXPECT_EQ(own(), QStringList { u"skl-review"_s });
}

TEST_F(ProfileLibrarySectionTest, OnePickerSlotServesTheThreeLists)
{
    make(ProfileEditorMode::profile, "{}");
    form->skills()->addButton()->click();
    ASSERT_TRUE(form->skills()->picker());
    // Opening another list's picker closes the first; the form holds one `picking()` value, which
    // names the open list.
    form->connections()->addButton()->click();
    EXPECT_FALSE(form->skills()->picker());
    ASSERT_TRUE(form->connections()->picker());
    form->credentials()->addButton()->click();
    EXPECT_FALSE(form->connections()->picker());
    EXPECT_TRUE(form->credentials()->picker());
    EXPECT_EQ(form->picking(), u"credentials"_s);
    // Escape closes it, as a click outside does.
    QTest::keyClick(form->credentials()->picker(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(form->picking());
    EXPECT_FALSE(form->credentials()->picker());
}

TEST_F(ProfileLibrarySectionTest, TheWaysElsewhereGoThroughTheCatalogAndTheLibraryPages)
{
    LibraryRequest seen;
    QStringList pages;
    // The request is read inside the callback, to show that the catalog already holds it when the
    // page is asked to open. `value_or` turns a missing request into an empty one, which the
    // assertion on `seen.own` then catches.
    catalog.setOpenLibrary([&](ProfileLists::LibraryList list) {
        seen = catalog.libraryRequest().value_or(LibraryRequest {});
        pages.append(list == ProfileLists::LibraryList::skills ? u"skills"_s : u"mcps"_s);
    });
    make(ProfileEditorMode::profile, "{}");
    form->skills()->addButton()->click();
    // A copy of the list, because running an action closes the picker that the props came from.
    const QList<ProfileChoicePicker::Extra> extras = form->skills()->picker()->props().extras;
    QStringList titles;
    for (const ProfileChoicePicker::Extra &extra : extras)
        titles.append(extra.title);
    EXPECT_EQ(titles,
        (QStringList {
            u"From Explore"_s, u"Write a skill"_s, u"Upload a folder"_s, u"From GitHub"_s, u"Open Skills"_s }));
    // Index 3 is "From GitHub" in the titles just compared; a change to their order has to be
    // followed here.
    extras.at(3).action();
    EXPECT_EQ(pages, QStringList { u"skills"_s });
    ASSERT_TRUE(seen.own);
    EXPECT_EQ(seen.own->id, u"github"_s);
    EXPECT_FALSE(form->picking());

    // The empty connections list links to its page; a row opens its own item.
    ASSERT_TRUE(form->connectionsList()->button()->isVisibleTo(form->connectionsList()));
    form->connectionsList()->button()->click();
    EXPECT_EQ(opened.first(), u"mcps"_s);

    // Without a catalog the four ways that go through it disappear, which leaves the link to the
    // library page. The form is built again because the flag is read in `make()`.
    withCatalog = false;
    make(ProfileEditorMode::profile, R"({"capabilities":{"skills":["skl-lint"]}})");
    // Clicks the row itself near its left edge, not its button, and expects the item's id to be
    // passed along.
    QTest::mouseClick(form->skills()->rows()->rows().first(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(opened.last(), u"skills:skl-lint"_s);
    form->skills()->addButton()->click();
    ASSERT_EQ(form->skills()->picker()->props().extras.size(), 1);
    EXPECT_EQ(form->skills()->picker()->props().extras.first().title, u"Open Skills"_s);
}

TEST_F(ProfileLibrarySectionTest, RowsSayWhatTheyAreAndTheAgentLayoutSaysWhereTheyComeFrom)
{
    signIns = { { u"mcp-linear"_s, McpSignInState::needsSignIn() } };
    const QList<ProfileLibrarySection::LibraryChoice> connections = ProfileLibrarySection::choices(mcps, signIns);
    ASSERT_EQ(connections.size(), 1);
    // Only the end of the text is compared, so whatever stands before the sign-in state is left
    // open.
    EXPECT_TRUE(connections.first().meta.endsWith(u" \u00B7 Needs sign-in"_s));
    // The connection was given an id and a title but no description, and the id is shown in that
    // place.
    EXPECT_EQ(connections.first().description, u"mcp-linear"_s);
    EXPECT_EQ(connections.first().letter, u"Linear"_s);

    make(ProfileEditorMode::agent, R"({"capabilities":{"skills":["skl-review","skl-gone"]}})", { kLibraryParent });
    struct Case
    {
        QString id;
        QList<ProfileChoiceList::Note> notes;
        bool runsCode;
    };
    // One inherited skill, one added by the agent, and one added by the agent that the library
    // lacks. The last has two notes, and their order counts in the comparison.
    const QList<Case> cases {
        { u"skl-lint"_s, { { u"from Builder"_s, WorkspaceTheme::Token::text3 } }, false },
        { u"skl-review"_s, { { u"this agent only"_s, WorkspaceTheme::Token::accent, true } }, true },
        { u"skl-gone"_s,
            { { u"this agent only"_s, WorkspaceTheme::Token::accent, true },
                { u"not in your library"_s, WorkspaceTheme::Token::bad } },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const auto item = std::find_if(form->skillsList()->props().items.cbegin(),
            form->skillsList()->props().items.cend(), [&c](const ProfileChoiceList::Item &i) { return i.id == c.id; });
        // Stops the test before the end iterator would be dereferenced if the item is missing.
        ASSERT_NE(item, form->skillsList()->props().items.cend());
        EXPECT_EQ(item->notes, c.notes);
        EXPECT_EQ(item->runsCode, c.runsCode);
    }
    // In the profile layout neither the inherited row nor the own one has a note.
    make(ProfileEditorMode::profile, R"({"capabilities":{"skills":["skl-review"]}})", { kLibraryParent });
    for (const ProfileChoiceList::Item &item : form->skillsList()->props().items)
        EXPECT_TRUE(item.notes.isEmpty()) << item.id.toStdString();
}

} // namespace
