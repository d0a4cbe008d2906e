// A person takes a skill on the Skills page: one found by searching Explore, got with a
// profile that uses it, then one of their own written in the add sheet.

#include "Support/WholePath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

// The shared whole-path fixture as it stands: the skills path needs nothing of its own.
class KeyringSkillsWholePathTest : public WholePathTest
{
};

TEST_F(KeyringSkillsWholePathTest, APersonGetsASkillFromExploreThenWritesOneOfTheirOwn)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());

    // Once signed in, the skills storefront is read ahead, before anyone opens the page.
    QStringList received;
    const QString recommended = u"GET /v1/platform/catalog/skills/recommended"_s;
    ASSERT_EQ(awaitRequests({ recommended }, received), 1) << "the skills storefront was not read ahead";

    // The sidebar's Skills entry: the account's skill puts the page on My library.
    ASSERT_TRUE(press(u"shell-skills"_s)) << "the window never showed its Skills entry";
    ASSERT_TRUE(m_probe->settled(find(u"library-card"_s, u"Release notes"_s)))
        << "the page did not open on the account's skills";

    // Explore, with skills of every publisher shown, and a search typed into its field.
    ASSERT_TRUE(press(u"library-tab-explore"_s));
    ASSERT_TRUE(press(u"skills-verified"_s)) << "Explore showed no publisher filter";
    ASSERT_TRUE(press(u"skills-search"_s)) << "Explore showed no search field";
    type(u"changelog"_s);
    const QString card = u"skill-card-acme/release-kit/changelog"_s;
    const std::optional<QJsonObject> found = m_probe->settled(find(card));
    ASSERT_TRUE(found) << "the search showed no changelog skill";
    m_screen.pointer(
        { u"mousemove"_s, headerPoint(*found)[0], headerPoint(*found)[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"1"_s });

    // Its page: a profile ticked, then Get.
    ASSERT_TRUE(m_probe->settled(find(u"skill-get-box"_s))) << "the skill's page showed no Get box";
    ASSERT_TRUE(press(u"use-it-in-row-builder"_s)) << "the page offered no profile to tick";
    ASSERT_TRUE(press(u"skill-get"_s)) << "the page offered no Get";

    // The skill is added at its repository's commit, then the ticked profile is read afresh
    // and saved with the skill on it.
    const QStringList got { u"GET /v1/platform/catalog/skills/search"_s, u"GET /v1/platform/catalog/skills/lookup"_s,
        u"POST /v1/platform/catalog/skills/add"_s, u"GET /v1/platform/profiles/builder"_s,
        u"PUT /v1/platform/profiles/builder"_s };
    ASSERT_EQ(awaitRequests(got, received), got.size()) << received.join(u'\n').toStdString();
    const QJsonObject added = bodyAfter(received, got.at(2));
    EXPECT_EQ(added.value(u"repo"_s).toString(), u"acme/release-kit"_s) << QJsonDocument(added).toJson().toStdString();
    EXPECT_EQ(added.value(u"path"_s).toString(), u"changelog"_s);
    const QJsonObject profile = bodyAfter(received, got.at(4));
    EXPECT_TRUE(profile.value(u"profile"_s)
                    .toObject()
                    .value(u"capabilities"_s)
                    .toObject()
                    .value(u"skills"_s)
                    .toArray()
                    .contains(u"changelog"_s))
        << QJsonDocument(profile).toJson().toStdString();

    // My library lists it.
    ASSERT_TRUE(press(u"library-tab-library"_s));
    ASSERT_TRUE(m_probe->settled(find(u"library-card"_s, u"changelog"_s))) << "My library did not list the new skill";

    // One of their own, written in the sheet the head's add menu opens.
    ASSERT_TRUE(press(u"page-add"_s)) << "the head offered no add menu";
    const std::optional<QJsonObject> write = m_probe->await(menuItem(u"Write a skill"_s));
    ASSERT_TRUE(write) << "the add menu had no Write a skill";
    click(*write);
    ASSERT_TRUE(press(u"skill-name"_s)) << "Write a skill opened no sheet";
    type(u"standup-notes"_s);
    ASSERT_TRUE(press(u"skill-description"_s));
    type(u"Use when the person asks for the notes of a standup."_s);
    // The SKILL.md's text, below its front matter, fills the editor.
    ASSERT_TRUE(press(u"skill-editor"_s)) << "the sheet showed no SKILL.md to write";
    type(u"Sum up what each person did and what blocks them."_s);
    ASSERT_TRUE(press(u"add-skill-save"_s));

    // Saved, then the library read afresh, then the saved skill's page reads its files.
    const QStringList own { u"PUT /v1/platform/skills/standup-notes"_s, u"GET /v1/platform/skills"_s,
        u"GET /v1/platform/skills/standup-notes/files"_s };
    const qsizetype before = received.size();
    ASSERT_EQ(awaitRequests(got + own, received), got.size() + own.size())
        << received.mid(before).join(u'\n').toStdString();
    const QByteArray saved = QJsonDocument(bodyAfter(received, own.first(), before)).toJson();
    EXPECT_TRUE(saved.contains("Sum up what each person did")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("standup")) << saved.toStdString();
    EXPECT_TRUE(m_probe->gone(find(u"add-skill-sheet"_s))) << "the sheet stayed after its save";
    // The saved skill's own page comes up on My library.
    EXPECT_TRUE(m_probe->settled(find(u"skill-library-box"_s))) << "the saved skill's page did not show";
    EXPECT_TRUE(m_probe->await(shows(u"standup-notes"_s))) << "the page shown is not the saved skill's";

    // The storefront was read once in all: the read-ahead's answers served the visit.
    EXPECT_EQ(received.count(recommended), 1) << received.join(u'\n').toStdString();
}

} // namespace
