/*
 * Checks the credentials table from its column arithmetic up to whole rendered rows. The head's
 * column function is the shared reference: the row tests lay a row out at a given width, ask the
 * head for the columns at that same width, and compare label, chip, status and menu positions with
 * them. Colours, the selection fill and the attention bar are read from palettes or from pixels of
 * a drawn picture, so those tests pin the appearance first. The last test puts a head and four
 * rows in one table and renders it wide and at its least width.
 */
#include "Shell/Credentials/CredentialRowView.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Credentials/CredentialHead.h"
#include "Shell/Credentials/CredentialTile.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryChips.h"
#include "Shell/Library/LibraryState.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Builds a line whose credential uses the name as its id too. Section and status are set
// independently, so a test can combine them freely. With no users the text is a dash while the
// list stays empty, and it is the row that turns this into the word "Nothing".
CredentialLine credentialRowLine(const QString &name, CredentialSection section, CredentialStatus status,
    QStringList users = {})
{
    CredentialLine line;
    line.subject = PlatformCredential(name, name, std::nullopt, PlatformCredential::Kind::token, u"github"_s, u"GITHUB_TOKEN"_s);
    line.section = section;
    line.name = name;
    line.kind = u"Token"_s;
    line.kept = u"Larkwell vault"_s;
    // The text must be joined here, before the list is moved into the line below; afterwards the
    // parameter no longer holds the names.
    line.usedBy = users.isEmpty() ? u"\u2014"_s : users.join(u", "_s);
    line.status = status;
    line.users = std::move(users);
    return line;
}

const QList<RowAction> kCredentialRowMenu { RowAction::open, RowAction::replaceValue, RowAction::delete_ };

TEST(CredentialHeadTest, TheColumnsKeepTheirWidthsAndTheFlexibleOnesShareTheRest)
{
    struct Case
    {
        int width;
        int credential;
        int kind;
        int kept;
        int usedBy;
    };
    // 450 points are fixed and the rest is halved, the first never below 220; at the table's
    // least, 770, the users keep 100. Every column keeps its width at every width.
    const Case cases[] = {
        { 1250, 400, 88, 150, 400 },
        { 900, 225, 88, 150, 225 },
        { 800, 220, 88, 150, 130 },
        { 770, 220, 88, 150, 100 },
    };
    // The fixed 450 is 88 + 150 + 212. At 900 the other 450 splits into 225 and 225. At 800 half
    // of 350 would be 175, so the first column is held at 220 and the users get 350 - 220 = 130.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const auto cells = CredentialHead::columns(c.width);
        EXPECT_EQ(cells[CredentialHead::credential], (CredentialHead::Column { 0, c.credential }));
        EXPECT_EQ(cells[CredentialHead::kind], (CredentialHead::Column { c.credential, c.kind }));
        EXPECT_EQ(cells[CredentialHead::kept], (CredentialHead::Column { c.credential + c.kind, c.kept }));
        // Each column starts where the previous one ends, so the left edges are running sums. At
        // 900 the users start at 225 + 88 + 150 = 463 and the trailing column at 463 + 225 = 688,
        // which with its 212 reaches 900.
        const int users = c.credential + c.kind + c.kept;
        EXPECT_EQ(cells[CredentialHead::usedBy], (CredentialHead::Column { users, c.usedBy }));
        EXPECT_EQ(cells[CredentialHead::trailing], (CredentialHead::Column { users + c.usedBy, 212 }));
        // The columns fill the table exactly: nothing past its edge.
        EXPECT_EQ(users + c.usedBy + 212, c.width);
    }
    EXPECT_EQ(CredentialHead::minimumTableWidth(), 770);
    EXPECT_EQ(CredentialHead::captions(), (std::array<QString, 4> { u"Credential"_s, u"Kind"_s, u"Kept in"_s, u"Used by"_s }));
    CredentialHead head;
    EXPECT_EQ(head.sizeHint().height(), 32);
}

// Words longer than their fixed column end in "…" inside it, never cut mid-letter at its edge;
// the whole words stay the label's accessible name.
TEST(CredentialRowViewTest, KindAndKeptInWordsTooLongForTheirColumnEndInAnEllipsis)
{
    CredentialLine line = credentialRowLine(u"github-work"_s, CredentialSection::usedByAgents, CredentialStatus::ok, {});
    line.kept = u"Vault + this computer"_s;
    CredentialRowView row({ .line = line, .menu = kCredentialRowMenu }, new LibraryState(u"Saved"_s, LibraryState::Tone::ok));
    test::layOut(row, 1000);
    const QLabel *kept = row.keptLabel();
    // Guards the checks below: in a font narrow enough for the words to fit, nothing would be
    // shortened and the ellipsis check would fail for the wrong reason.
    ASSERT_GT(kept->fontMetrics().horizontalAdvance(line.kept), kept->width()) << "the fixture must be too long";
    EXPECT_TRUE(kept->text().endsWith(u'\u2026')) << kept->text().toStdString();
    // Measures the text the label really holds, ellipsis included, since the ellipsis takes room
    // of its own and must fit as well.
    EXPECT_LE(kept->fontMetrics().horizontalAdvance(kept->text()), kept->width());
    EXPECT_EQ(kept->accessibleName(), line.kept);
    EXPECT_EQ(row.kindLabel()->text(), line.kind) << "words that fit stay whole";
}

TEST(CredentialRowViewTest, CellsLineUpWithTheHeadAndUsersShowTwoChipsAndACount)
{
    // Five users, so that the cell has to split them: two become chips and the other three are
    // counted.
    CredentialRowView row({ .line = credentialRowLine(u"github-work"_s, CredentialSection::usedByAgents, CredentialStatus::ok,
                               { u"Ada"_s, u"Bo"_s, u"Cy"_s, u"Di"_s, u"Ed"_s }),
                              .menu = kCredentialRowMenu },
        new LibraryState(u"Saved"_s, LibraryState::Tone::ok));
    test::layOut(row, 1000);
    EXPECT_EQ(row.height(), 52);
    const auto cells = CredentialHead::columns(1000);
    EXPECT_EQ(row.kindLabel()->geometry().left(), cells[CredentialHead::kind].x);
    // The label stops 12 points short of its column, which keeps its words apart from the next
    // column: 76 of 88 here, and 138 of 150 for the one after it.
    EXPECT_EQ(row.kindLabel()->geometry().width(), 88 - 12);
    EXPECT_EQ(row.keptLabel()->geometry().left(), cells[CredentialHead::kept].x);
    EXPECT_EQ(row.keptLabel()->geometry().width(), 150 - 12);
    // The used-by cell is a plain widget to its callers and its real type depends on the line:
    // chips when there are users, a label when there are none. The cast therefore checks which
    // kind was built.
    auto *chips = qobject_cast<LibraryChips *>(row.usedByCell());
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->props().chips.shown, (QStringList { u"Ada"_s, u"Bo"_s }));
    EXPECT_EQ(chips->props().chips.more, 3);
    EXPECT_EQ(row.usedByCell()->geometry().left(), cells[CredentialHead::usedBy].x);
    // The status ends where the 164-point cell ends; the menu is centred in the next 34.
    const int statusEnd = cells[CredentialHead::trailing].x + 164;
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge where
    // the status ends. At 1000 the trailing column starts at 275 + 88 + 150 + 275 = 788, which
    // puts that edge at 952.
    EXPECT_EQ(row.trailing()->geometry().right() + 1, statusEnd);
    // Half of the menu's 34 points is 17, so its centre is expected at 969 here. One point of
    // tolerance absorbs the rounding of an integer centre.
    EXPECT_NEAR(row.menuButton()->geometry().center().x(), statusEnd + 17, 1);
    EXPECT_EQ(row.menuButton()->props().label, u"Actions for github-work"_s);
    EXPECT_TRUE(row.menuButton()->isVisibleTo(&row));
    EXPECT_EQ(row.nameLabel()->geometry().left(), 14 + 32 + 12);
}

// At the table's least width every column keeps its width: Kind and Kept in show whole, and
// the status and "•••" stay inside the row.
TEST(CredentialRowViewTest, AtTheTablesLeastWidthEveryColumnShowsAndTheMenuStaysInside)
{
    // The used-by column shrinks from 275 to 117 to 100 over these widths. At 787 the 337 points
    // left over would halve to 168, so the first column's floor of 220 already applies, as it does
    // at 770.
    for (const int width : { 1000, 787, 770 }) {
        SCOPED_TRACE(width);
        CredentialLine line = credentialRowLine(u"github-work"_s, CredentialSection::usedByAgents,
            CredentialStatus::ok, { u"Backend Developer"_s, u"Build runner"_s, u"Cy"_s });
        line.kept = u"Vault + this computer"_s;
        CredentialRowView row({ .line = line, .menu = kCredentialRowMenu },
            new LibraryState(u"Expires in 3 days"_s, LibraryState::Tone::warn));
        test::layOut(row, width);
        // The columns below are computed from the requested width. A row that refused to become
        // this narrow would make those comparisons meaningless, so the test stops here in that
        // case.
        ASSERT_EQ(row.width(), width);
        const auto cells = CredentialHead::columns(width);
        EXPECT_TRUE(row.kindLabel()->isVisibleTo(&row));
        EXPECT_TRUE(row.keptLabel()->isVisibleTo(&row));
        EXPECT_EQ(row.kindLabel()->geometry().left(), cells[CredentialHead::kind].x);
        EXPECT_EQ(row.keptLabel()->geometry().left(), cells[CredentialHead::kept].x);
        EXPECT_EQ(row.kindLabel()->text(), line.kind);
        // The trailing 212 points are 164 for the status, 34 for the menu and 14 of margin at the
        // right edge, which is the margin the menu must leave free.
        EXPECT_LE(row.menuButton()->geometry().right(), width - 14);
        EXPECT_TRUE(row.menuButton()->isVisibleTo(&row));
        EXPECT_LE(row.trailing()->geometry().right(), row.menuButton()->geometry().left());
        EXPECT_EQ(row.nameLabel()->shownText(), line.name);
        auto *chips = qobject_cast<LibraryChips *>(row.usedByCell());
        ASSERT_NE(chips, nullptr);
        // Two chips and the count of the rest at every width, however narrow the column.
        EXPECT_EQ(chips->props().chips.shown, (QStringList { u"Backend Developer"_s, u"Build runner"_s }));
        EXPECT_EQ(chips->props().chips.more, 1);
        // The props say how the users are split, while the frames are worked out for the cell's
        // real width. Checking both catches a narrow cell that drops a chip although the split
        // still names two.
        EXPECT_EQ(chips->frames(chips->width()).chips.size(), 2);
        EXPECT_GE(chips->geometry().left(), row.nameLabel()->geometry().right());
        EXPECT_LE(chips->geometry().right(), row.trailing()->geometry().left());
    }
}

TEST(CredentialRowViewTest, ALineNothingUsesIsFaintAndSaysNothingAndAnEmptyMenuKeepsItsColumn)
{
    CredentialRowView row(
        { .line = credentialRowLine(u"old-key"_s, CredentialSection::nothingUses, CredentialStatus::delete_), .menu = {} },
        new LibraryState(u"Unused"_s, LibraryState::Tone::none));
    test::layOut(row, 1000);
    auto *nothing = qobject_cast<QLabel *>(row.usedByCell());
    // A line without users gets a label in place of the chips, so a failed cast means that the
    // wrong kind of cell was built.
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->text(), u"Nothing"_s);
    EXPECT_FALSE(row.menuButton()->isVisibleTo(&row));
    const auto cells = CredentialHead::columns(1000);
    // The status keeps the same right edge as on a row with a menu, 788 + 164 = 952, so hiding the
    // button does not shift the status out of line with the other rows.
    EXPECT_EQ(row.trailing()->geometry().right() + 1, cells[CredentialHead::trailing].x + 164);

    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Pinned for one pass of the loop. The row is drawn under it before its colours are read,
        // so the row's colours and the theme's expected ones belong to the same appearance.
        const ScopedAppearance pinned(appearance);
        (void)test::picture(row, WorkspaceTheme::surface());
        // The kind is in the faint text colour, the name in the secondary one.
        EXPECT_EQ(row.kindLabel()->palette().color(QPalette::WindowText), WorkspaceTheme::text3());
        EXPECT_EQ(row.keptLabel()->palette().color(QPalette::WindowText), WorkspaceTheme::text3());
        EXPECT_EQ(row.nameLabel()->props().color(), WorkspaceTheme::secondary());
    }
    // A line agents use: the plain colours.
    row.setProps({ .line = credentialRowLine(u"old-key"_s, CredentialSection::usedByAgents, CredentialStatus::ok) });
    (void)test::picture(row, WorkspaceTheme::surface());
    // With no users to name it reads "Nothing" in whichever section it is listed.
    auto *nobody = qobject_cast<QLabel *>(row.usedByCell());
    // The cell is asked for again after the new props instead of reusing the earlier pointer, so
    // the check holds whether or not the widget was replaced.
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(nobody->text(), u"Nothing"_s);
    // Both colours move up one step from the unused line: the kind from the faint colour to the
    // secondary one, and the name from secondary to ink.
    EXPECT_EQ(row.kindLabel()->palette().color(QPalette::WindowText), WorkspaceTheme::secondary());
    EXPECT_EQ(row.nameLabel()->props().color(), WorkspaceTheme::ink());
}

TEST(CredentialRowViewTest, TheFillFollowsSelectionThenHoverAndTheBarFollowsAttention)
{
    // The cases store their colours as plain values when the array is built, so the appearance has
    // to be pinned before that and stay pinned until the rows are drawn.
    const ScopedAppearance pinned(Appearance::light);
    struct Case
    {
        const char *what;
        CredentialStatus status;
        bool on;
        bool hovering;
        QColor fill;
        bool bar;
    };
    // Selection wins over hover when both are set. The bar depends on the status alone and marks a
    // value to save again, a failed copy and a coming expiry; an unused credential or a copy still
    // running gets none.
    const Case cases[] = {
        { "plain", CredentialStatus::ok, false, false, WorkspaceTheme::surface(), false },
        { "hovered", CredentialStatus::alsoSaveToVault, false, true, WorkspaceTheme::hover(), false },
        { "selected and hovered", CredentialStatus::savingToVault, true, true, WorkspaceTheme::selected(), false },
        { "save again", CredentialStatus::saveAgain, false, false, WorkspaceTheme::surface(), true },
        { "copy failed", CredentialStatus::vaultFailed, false, false, WorkspaceTheme::surface(), true },
        { "expiring", CredentialStatus::expiring(3), false, false, WorkspaceTheme::surface(), true },
        { "unused", CredentialStatus::delete_, false, false, WorkspaceTheme::surface(), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CredentialRowView row({ .line = credentialRowLine(u"k"_s, CredentialSection::usedByAgents, c.status), .on = c.on }, nullptr);
        row.setHovering(c.hovering);
        test::layOut(row, 900);
        const QImage shown = test::picture(row, WorkspaceTheme::surface());
        // The first sample lies near the top, just right of the bar, where only the fill shows.
        // The second is one pixel from the left edge and halfway down a row 52 high, where the bar
        // would be. Expected colours are laid over the same surface as the picture, and a
        // tolerance of 3 allows for small rendering differences.
        EXPECT_TRUE(test::sameColor(shown.pixelColor(8, 3), test::over(c.fill, WorkspaceTheme::surface()), 3));
        // Compares two booleans, so a bar that is drawn where none belongs fails just as a missing
        // one does.
        EXPECT_EQ(test::sameColor(shown.pixelColor(1, 26), test::over(WorkspaceTheme::warnDot(), WorkspaceTheme::surface()), 3),
            c.bar);
    }
}

TEST(CredentialRowViewTest, AClickSelectsAndASecondaryClickOffersTheSameMenu)
{
    int clicks = 0;
    QList<RowAction> ran;
    CredentialRowView row({ .line = credentialRowLine(u"k"_s, CredentialSection::usedByAgents, CredentialStatus::ok),
                              .menu = kCredentialRowMenu,
                              .run = [&](const RowAction &action) { ran.append(action); },
                              .click = [&] { ++clicks; } },
        nullptr);
    test::layOut(row, 900);
    const QPointF at(300, 20);
    // The events go straight to the row, so no child widget under the point can take them first.
    // The release reports no button still held, as Qt does once the last one is up.
    QMouseEvent press(QEvent::MouseButtonPress, at, row.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, row.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the count can be checked without running the event
    // loop.
    QApplication::sendEvent(&row, &press);
    QApplication::sendEvent(&row, &release);
    EXPECT_EQ(clicks, 1);
    // The menu is looked up and read without being opened, because a popup would need an event
    // loop to close it again.
    RowContextMenu *context = RowContextMenu::of(row);
    ASSERT_NE(context, nullptr);
    QStringList titles;
    for (QAction *action : context->menu()->actions())
        if (!action->isSeparator())
            titles.append(action->text());
    // The order is that of the actions handed to the row, and separators were skipped so that
    // grouping can change without breaking this.
    EXPECT_EQ(titles, (QStringList { u"Open"_s, u"Replace value…"_s, u"Delete…"_s }));
}

// Comparing with the raw string catches both mistakes: tags taken as formatting, and tags escaped
// into visible entities. The accessible name follows the same rule as the visible one.
TEST(CredentialRowViewTest, MarkupInANameShowsAsWritten)
{
    CredentialRowView row(
        { .line = credentialRowLine(u"<b>bold</b>"_s, CredentialSection::usedByAgents, CredentialStatus::ok) }, nullptr);
    test::layOut(row, 900);
    EXPECT_EQ(row.nameLabel()->props().text, u"<b>bold</b>"_s);
    EXPECT_EQ(row.accessibleName(), u"<b>bold</b>"_s);
}

TEST(CredentialRowViewTest, RendersATableWithADrawnMenuLightAndDarkWideAndNarrow)
{
    // At 1100 the two flexible columns get 325 points each; 770 is the table's least width, where
    // the users are down to 100.
    for (const int width : { 1100, 770 }) {
        test::RenderSheet sheet(u"credential-rows-%1"_s.arg(width));
        auto *table = new QWidget();
        table->setFixedWidth(width);
        auto *column = new QVBoxLayout(table);
        // Without margins or spacing the head and the rows all span the full table width, which
        // they must for their columns to line up.
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new CredentialHead());
        // The rows cover several users, one user, an over-long name without users, and an unused
        // credential. The second alone is selected and has its menu drawn into the row, so it
        // appears in the picture without a real popup.
        const struct
        {
            CredentialLine line;
            QString state;
            LibraryState::Tone tone;
            bool on;
            bool drawn;
        } rows[] = {
            { credentialRowLine(u"github-work"_s, CredentialSection::usedByAgents, CredentialStatus::ok, { u"Ada"_s, u"Bo"_s, u"Cy"_s }),
                u"Saved"_s, LibraryState::Tone::ok, false, false },
            { credentialRowLine(u"claude-subscription"_s, CredentialSection::usedByAgents, CredentialStatus::expiring(3), { u"Reviewer"_s }),
                u"Expires in 3 days"_s, LibraryState::Tone::warn, true, true },
            { credentialRowLine(u"openai-personal-key-with-a-very-long-name-indeed"_s, CredentialSection::onlyOnThisMac,
                  CredentialStatus::noValue),
                u"No value yet"_s, LibraryState::Tone::warn, false, false },
            { credentialRowLine(u"old-token"_s, CredentialSection::nothingUses, CredentialStatus::delete_), u"Unused"_s,
                LibraryState::Tone::none, false, false },
        };
        for (const auto &r : rows)
            column->addWidget(new CredentialRowView(
                { .line = r.line, .on = r.on, .menu = kCredentialRowMenu, .drawnMenu = r.drawn }, new LibraryState(r.state, r.tone)));
        // Adds height under the last row, so that a menu drawn from the second row has space to
        // reach past the ones below it.
        column->addSpacing(150);
        sheet.add(u"credentials table, %1 wide"_s.arg(width), table);
        sheet.renderChecked(width + 40);
        // Each row's state is written beside it.
        for (const QString &state : { u"Saved"_s, u"Expires in 3 days"_s, u"No value yet"_s, u"Unused"_s })
            EXPECT_TRUE(test::showsText(sheet.page(), state)) << state.toStdString();
    }
}

} // namespace
} // namespace quenby
