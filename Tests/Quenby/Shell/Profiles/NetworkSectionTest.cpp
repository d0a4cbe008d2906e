/*
 * Builds a NetworkSection over a ProfileDraft and checks both what it shows and what it writes
 * back. The draft is the profile's own document laid over its parents: the chips and the chosen
 * card show the merged result, while ownAllow() and ownEgress() read the own document alone, so a
 * test can tell an inherited value from a stored one. The section reads and replaces the fixture's
 * draft through a binding and calls edited, which the fixture counts. Each test calls make()
 * first, since section is null until then.
 */
#include "Shell/Profiles/NetworkSection.h"

#include "Profiles/NetworkSetting.h"
#include "Shell/Kit/KitWrapText.h"

#include "Support/JsonText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A profile that limits its agents to two names, and one agent's own settings over it.
constexpr const char *kNetworkProfile
    = R"({"id":"web","name":"Web","runtime":{"type":"claude-code"},
         "software":{"egress":"allowlist","allow":["github.com","pypi.org"]}})";

class NetworkSectionTest : public ::testing::Test
{
protected:
    // parents are the documents that own inherits from, passed by hand; the extends in the JSON
    // isn't looked up here. The draft is filled before the section is built, because the section
    // reads it through the binding.
    NetworkSection &make(const QByteArray &own, const QList<QByteArray> &parents,
        ProfileEditorMode mode = ProfileEditorMode::profile)
    {
        QList<PlatformDocument> ancestors;
        for (const QByteArray &parent : parents)
            ancestors.append(platformDocument(parent));
        draft = ProfileDraft(platformDocument(own), 1, ancestors);
        section = new NetworkSection({ .mode = mode,
                                         .draft = { [this] { return draft; },
                                             [this](const ProfileDraft &changed) { draft = changed; } },
                                         .edited = [this] { ++edits; } },
            &host);
        host.resize(640, 600);
        host.show();
        QApplication::processEvents();
        return *section;
    }

    [[nodiscard]] QStringList chipNames() const
    {
        QStringList out;
        for (QWidget *chip : section->chips())
            out.append(chip->accessibleName());
        return out;
    }

    [[nodiscard]] QStringList ownAllow() const { return draft.document.strings({ u"software"_s, u"allow"_s }); }

    [[nodiscard]] std::optional<QString> ownEgress() const
    {
        const std::optional<JSONValue> value = draft.document.value({ u"software"_s, u"egress"_s });
        return value ? value->string() : std::nullopt;
    }

    // Sends one key at a time, so a comma inside the text acts as soon as it is reached.
    void type(const QString &text) { QTest::keyClicks(section->entry(), text); }

    ProfileDraft draft;
    int edits = 0;
    // Destroyed before draft, and it takes the section with it, so the binding doesn't outlive
    // what it reads.
    QWidget host;
    NetworkSection *section = nullptr;
};

TEST_F(NetworkSectionTest, InAProfileEveryChipIsRemovableAndNoLabelShows)
{
    make(R"({"id":"api","extends":"web"})", { kNetworkProfile });
    EXPECT_FALSE(section->headerLabel()->isVisible());
    EXPECT_TRUE(section->explanation()->accessibleName().contains(u"this profile should"_s));
    EXPECT_TRUE(section->limitedCard()->isChecked());
    EXPECT_FALSE(section->openCard()->isChecked());
    EXPECT_EQ(chipNames(), (QStringList { u"github.com"_s, u"pypi.org"_s }));
    // An inherited name taken off records its removal; added again, the removal goes.
    auto *remove = section->chips().first()->findChild<QAbstractButton *>();
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->accessibleName(), u"Remove github.com"_s);
    remove->click();
    QApplication::processEvents();
    // The parent's document stays as it is, so taking its name off is stored as that name with a
    // minus in the own list.
    EXPECT_EQ(ownAllow(), QStringList { u"-github.com"_s });
    EXPECT_EQ(chipNames(), QStringList { u"pypi.org"_s });
    type(u"github.com"_s);
    QTest::keyClick(section->entry(), Qt::Key_Return);
    // Adding it back deletes the minus entry and stores nothing else; the name returns to its
    // inherited place, ahead of pypi.org.
    EXPECT_TRUE(ownAllow().isEmpty());
    EXPECT_EQ(chipNames(), (QStringList { u"github.com"_s, u"pypi.org"_s }));
}

TEST_F(NetworkSectionTest, InOneAgentsSettingsInheritedNamesAreLockedAndTheLabelCountsItsOwn)
{
    make(R"({"software":{"allow":["api.example.com","cdn.example.com"]}})", { kNetworkProfile },
        ProfileEditorMode::agent);
    ASSERT_TRUE(section->headerLabel()->isVisible());
    // Counts the two own names, not the four chips.
    EXPECT_EQ(section->headerLabel()->accessibleName(), u"\u00B7 2 addresses added here"_s);
    EXPECT_EQ(section->headerLabel()->props().color, WorkspaceTheme::Token::accent);
    EXPECT_TRUE(section->explanation()->accessibleName().contains(u"this agent should"_s));
    const QList<QWidget *> chips = section->chips();
    ASSERT_EQ(chips.size(), 4);
    // The parent's names come first, at 0 and 1, and a locked chip has no button at all. The
    // tooltip takes the parent's name, "Web", not its id.
    EXPECT_FALSE(chips.at(0)->findChild<QAbstractButton *>());
    EXPECT_EQ(chips.at(0)->toolTip(), u"From Web"_s);
    EXPECT_TRUE(chips.at(2)->findChild<QAbstractButton *>());
}

TEST_F(NetworkSectionTest, TypedNamesBecomeChipsAndTheFirstRefusedPieceStays)
{
    make(R"({"id":"api","software":{"egress":"allowlist"}})", {});
    EXPECT_GE(section->addressBox()->height(), 38);
    // Return in an empty field adds nothing.
    QTest::keyClick(section->entry(), Qt::Key_Return);
    EXPECT_EQ(edits, 0);

    type(u"Example.COM."_s);
    QTest::keyClick(section->entry(), Qt::Key_Return);
    EXPECT_EQ(chipNames(), QStringList { u"example.com"_s });
    EXPECT_TRUE(section->entry()->text().isEmpty());

    // A comma adds at once, and does not stay.
    type(u"docs.rs,"_s);
    EXPECT_EQ(chipNames(), (QStringList { u"example.com"_s, u"docs.rs"_s }));
    EXPECT_TRUE(section->entry()->text().isEmpty());

    // A bad piece and a good one: the good one is taken, the first bad one stays.
    type(u"bad_name other_bad good.dev,"_s);
    EXPECT_EQ(chipNames(), (QStringList { u"example.com"_s, u"docs.rs"_s, u"good.dev"_s }));
    EXPECT_EQ(section->entry()->text(), u"bad_name"_s);
    ASSERT_TRUE(section->refusalLine()->isVisible());
    EXPECT_EQ(section->refusalLine()->accessibleName(), u"Not an address"_s);
    // An edit takes the refusal away without judging the text again: bad_nam is no address either,
    // yet no refusal shows.
    QTest::keyClick(section->entry(), Qt::Key_Backspace);
    EXPECT_FALSE(section->rejected());
    EXPECT_FALSE(section->refusalLine()->isVisible());

    // A name that already has a chip adds nothing and empties the field.
    section->entry()->clear();
    const int before = edits;
    type(u"docs.rs"_s);
    QTest::keyClick(section->entry(), Qt::Key_Return);
    EXPECT_EQ(edits, before);
    EXPECT_TRUE(section->entry()->text().isEmpty());
}

TEST_F(NetworkSectionTest, EachRefusalSaysWhy)
{
    make(R"({"id":"api","software":{"egress":"allowlist"}})", {});
    const struct
    {
        QString typed;
        std::optional<QString> refusal;
    } cases[] {
        { u"example.com:443"_s, u"Not an address. IP addresses aren\u2019t supported, only names."_s },
        { u"10.0.0.1"_s, u"Not an address. IP addresses aren\u2019t supported, only names."_s },
        { u"build.internal"_s, u"Not an address. Larkwell\u2019s own internal names can\u2019t be added."_s },
        { u"localhost"_s, u"Not an address. Larkwell\u2019s own internal names can\u2019t be added."_s },
        { u"word"_s, u"Not an address"_s },
        { u"*.io"_s, u"Not an address"_s },
        { u"*.example.org"_s, std::nullopt },
        { u"10.1"_s, std::nullopt },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        // A refused text stays in the field, so it has to go before the next one is typed.
        section->entry()->clear();
        type(test.typed);
        QTest::keyClick(section->entry(), Qt::Key_Return);
        // The accepted cases come last, so this also checks that an earlier refusal doesn't
        // linger.
        EXPECT_EQ(section->rejected().has_value(), test.refusal.has_value());
        if (test.refusal)
            EXPECT_EQ(section->refusalLine()->accessibleName(), *test.refusal);
        else
            EXPECT_TRUE(chipNames().contains(test.typed));
    }
}

TEST_F(NetworkSectionTest, OpenInternetHidesTheAddressesAndKeepsThem)
{
    make(R"({"id":"api","extends":"web","software":{"allow":["docs.rs"]}})", { kNetworkProfile });
    type(u"half.typ"_s);
    section->openCard()->click();
    EXPECT_TRUE(section->openCard()->isChecked());
    EXPECT_FALSE(section->addresses()->isVisible());
    EXPECT_EQ(ownAllow(), QStringList { u"docs.rs"_s });
    // Open differs from the parent's allowlist, so it is stored as an own value.
    EXPECT_EQ(ownEgress(), u"open"_s);
    section->limitedCard()->click();
    EXPECT_TRUE(section->addresses()->isVisible());
    EXPECT_EQ(section->entry()->text(), u"half.typ"_s);
    // The inherited choice again: no own value is kept.
    EXPECT_FALSE(ownEgress());
    // Clicking the chosen card again keeps it chosen.
    section->limitedCard()->click();
    EXPECT_TRUE(section->limitedCard()->isChecked());
}

TEST_F(NetworkSectionTest, ShowThemListsTheHostsAddedForYou)
{
    // The profile names no runtime of its own; claude-code, which the fourth row goes with, comes
    // from the parent.
    make(R"({"id":"api","extends":"web"})", { kNetworkProfile });
    EXPECT_EQ(section->addedToggle()->text(), u"Show them"_s);
    section->addedToggle()->click();
    EXPECT_EQ(section->addedToggle()->text(), u"Hide them"_s);
    const QList<QWidget *> rows = section->addedRows();
    ASSERT_EQ(rows.size(), 6);
    QStringList names;
    for (QWidget *row : rows) {
        EXPECT_TRUE(row->isVisible());
        names.append(row->accessibleName());
    }
    EXPECT_EQ(names.first(), u"npm"_s);
    EXPECT_EQ(names.at(3), u"Claude Code\u2019s AI provider"_s);
    EXPECT_EQ(names.last(), u"Larkwell\u2019s file store"_s);
    // rows was read before this click and is used after it, so hiding has to keep the row widgets.
    section->addedToggle()->click();
    EXPECT_FALSE(rows.first()->isVisible());
}

} // namespace
