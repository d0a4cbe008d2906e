/*
 * Checks LaunchPlaces, the part of the launch sheet that offers computers and the cloud as cards
 * and, for a computer, a folder. Cards are built by a small helper and passed as props. The tests
 * then press cards or the read-only check and watch whether the callbacks run, or read which lines
 * are visible.
 */
#include "Shell/Sheets/LaunchPlaces.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitChoice.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/Renders/KitCheck.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kHere = u"dev-00000000a001"_s;

// The cloud flag and title follow from the choice, so a card cannot say one place and mean
// another.
NewAgentSheet::Card placesCard(NewAgentLocation::Choice choice, bool disabled)
{
    NewAgentSheet::Card card;
    card.choice = std::move(choice);
    card.isCloud = card.choice.isCloud();
    card.title = card.isCloud ? u"Cloud"_s : u"Ada’s laptop"_s;
    card.disabled = disabled;
    return card;
}

} // namespace

TEST(LaunchPlacesTest, ADisabledCardIsNeverSelectedAndItsPressDoesNothing)
{
    const struct
    {
        const char *name;
        NewAgentSheet::Card card;
        NewAgentLocation::Choice location;
        bool selected;
    } cases[] = {
        { "chosen", placesCard(NewAgentLocation::Choice::mac(kHere), false), NewAgentLocation::Choice::mac(kHere),
            true },
        { "chosen but disabled", placesCard(NewAgentLocation::Choice::mac(kHere), true),
            NewAgentLocation::Choice::mac(kHere), false },
        { "another computer", placesCard(NewAgentLocation::Choice::mac(kHere), false),
            NewAgentLocation::Choice::mac(u"dev-00000000b002"_s), false },
        { "cloud", placesCard(NewAgentLocation::Choice::cloud(), false), NewAgentLocation::Choice::cloud(), true },
    };
    for (const auto &scene : cases) {
        SCOPED_TRACE(scene.name);
        // Needs both a matching location and an enabled card: the second scene matches its
        // location exactly and is still not selected.
        EXPECT_EQ(LaunchPlaces::selected(scene.card, scene.location), scene.selected);
    }

    int picks = 0;
    // The disabled computer comes first and the cloud second, so first() and last() below are the
    // card that must ignore a press and the one that must answer it.
    LaunchPlaces places({ .cards = { placesCard(NewAgentLocation::Choice::mac(kHere), true),
                              placesCard(NewAgentLocation::Choice::cloud(), false) },
        .chooseLocation = [&](NewAgentLocation::Choice) { ++picks; } });
    places.choices().first()->activate();
    EXPECT_EQ(picks, 0);
    places.choices().last()->activate();
    // One pick after two presses, so the count comes from the cloud card alone.
    EXPECT_EQ(picks, 1);
}

TEST(LaunchPlacesTest, TheMovableLineShowsOnlyUnderSideBySideCardsFromABoardWithNoneDisabled)
{
    const struct
    {
        const char *name;
        bool listed;
        bool fromBoard;
        bool disabled;
        bool shown;
    } cases[] = {
        { "from a board", false, true, false, true },
        { "not from a board", false, false, false, false },
        { "listed", true, true, false, false },
        { "a card disabled", false, true, true, false },
    };
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *places = new LaunchPlaces({});
    column->addWidget(places);
    window.show();
    for (const auto &scene : cases) {
        SCOPED_TRACE(scene.name);
        // The same widget takes each scene's props in turn, so a line left over from the scene
        // before would show up as a failure.
        places->setProps({ .cards = { placesCard(NewAgentLocation::Choice::mac(kHere), scene.disabled),
                               placesCard(NewAgentLocation::Choice::cloud(), false) },
            .listed = scene.listed,
            .fromBoard = scene.fromBoard });
        EXPECT_EQ(places->movableLine()->isVisibleTo(places), scene.shown);
    }
}

TEST(LaunchPlacesTest, AGrantNoLongerOfferedShowsTheCopyWordsAndAFixedReadOnlyCheck)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    bool asked = false;
    auto *places = new LaunchPlaces({ .cards = { placesCard(NewAgentLocation::Choice::mac(kHere), false) },
        .location = NewAgentLocation::Choice::mac(kHere),
        .folderLabel = u"Folder · optional"_s,
        .folders = { { NewAgentLocation::FolderChoice::copy(), u"A copy Larkwell keeps"_s, false } },
        .folder = NewAgentLocation::FolderChoice::grant(u"fld-00000000c009"_s),
        .setReadOnly = [&](bool) { asked = true; } });
    column->addWidget(places);
    window.show();
    ASSERT_NE(places->folderGroup(), nullptr);
    // No offered row matches the grant, so there is no title to show.
    EXPECT_EQ(places->folderTitle(), std::nullopt);
    EXPECT_TRUE(places->readOnlyCheck()->isVisibleTo(places));
    EXPECT_TRUE(places->readOnlyFixed());
    // The props never asked for read-only. The check is on because a grant that is not listed
    // cannot be known to allow writing.
    EXPECT_TRUE(places->readOnlyCheck()->isChecked());
    // A fixed check must not report a click, or the owner would store an answer the person had no
    // say in.
    places->readOnlyCheck()->click();
    EXPECT_FALSE(asked);
}
