// A person makes a profile on the Profiles page: a name, a model, instructions and a start-up
// command.

#include "Support/WholePath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class KeyringProfilesWholePathTest : public WholePathTest
{
};

TEST_F(KeyringProfilesWholePathTest, APersonMakesAProfileWithInstructionsAndAStartUpCommand)
{
    // A fatal failure inside a helper returns only from that helper; the wrapper makes it end the
    // test too.
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());

    // The sidebar's Profiles entry shows the account's profiles.
    const std::optional<QJsonObject> entry = m_probe->settled(find(u"shell-profiles"_s));
    ASSERT_TRUE(entry) << "the window never showed its Profiles entry";
    click(*entry);
    ASSERT_TRUE(m_probe->settled(find(u"profile-row-builder"_s))) << "the Profiles page never listed the account's";

    const std::optional<QJsonObject> add = m_probe->settled(find(u"profiles-new"_s));
    ASSERT_TRUE(add) << "the page offered no New profile";
    click(*add);
    const std::optional<QJsonObject> name = m_probe->settled(find(u"item-name-field"_s));
    ASSERT_TRUE(name) << "New profile opened no profile page";
    ASSERT_TRUE(m_probe->await(find(u"profile-save"_s, u"Create profile"_s)));
    // type() names no field, so the click has to put the keyboard in the right one first.
    click(*name);
    type(u"Release Scribe"_s);

    // The model: typing narrows the platform's list to one row, which the pointer picks.
    const std::optional<QJsonObject> modelField = m_probe->settled(find(u"model-combo-field"_s));
    ASSERT_TRUE(modelField) << "the form showed no model field";
    click(*modelField);
    type(u"son"_s);
    const std::optional<QJsonObject> sonnet = m_probe->settled(find(u"model-row-sonnet"_s));
    ASSERT_TRUE(sonnet) << "typing in the model field listed no matching model";
    // Asked once, without waiting, so it must follow the wait for the sonnet row: by then the list
    // has answered to "son", which "opus" does not contain.
    EXPECT_FALSE(m_probe->ask(find(u"model-row-opus"_s)).value(u"ok"_s).toBool()) << "typing did not narrow the list";
    click(*sonnet);
    ASSERT_TRUE(m_probe->gone(find(u"model-combo-menu"_s))) << "picking a model left its menu open";

    const std::optional<QJsonObject> instructions = m_probe->settled(find(u"agent-settings-instructions"_s));
    ASSERT_TRUE(instructions) << "the form showed no instructions";
    click(*instructions);
    type(u"Write the release notes from the merged changes."_s);

    // The start-up commands are under Advanced, folded away at first, further down the page:
    // the wheel brings it up.
    const QStringList over = centre(*instructions);
    std::optional<QJsonObject> fold;
    // Each round puts the pointer back over the instructions, turns the wheel down five notches,
    // then looks for the fold. It gives up after eight rounds, leaving fold empty for the ASSERT
    // below.
    for (int turn = 0; turn < 8 && !fold; ++turn) {
        m_screen.pointer({ u"mousemove"_s, over[0], over[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"--repeat"_s, u"5"_s,
            u"--delay"_s, u"60"_s, u"5"_s });
        fold = m_probe->await(find(u"agent-advanced-fold"_s), 1500);
    }
    // The reply found while scrolling may hold a position the page has since left, so the fold is
    // located again before the click.
    if (fold)
        fold = m_probe->settled(find(u"agent-advanced-fold"_s));
    ASSERT_TRUE(fold) << "the form showed no Advanced section";
    click(*fold);
    std::optional<QJsonObject> command;
    // Here the look comes before the wheel, since unfolding may already show the field. The
    // pointer is not moved: it still rests where the fold was clicked.
    for (int turn = 0; turn < 8 && !command; ++turn) {
        command = m_probe->await(find(u"startup-add-field"_s), 1500);
        if (!command)
            m_screen.pointer({ u"click"_s, u"--repeat"_s, u"5"_s, u"--delay"_s, u"60"_s, u"5"_s });
    }
    if (command)
        command = m_probe->settled(find(u"startup-add-field"_s));
    ASSERT_TRUE(command) << "Advanced showed no start-up command field";
    click(*command);
    type(u"npm install --global pnpm"_s);
    const std::optional<QJsonObject> addCommand = m_probe->settled(find(u"startup-add"_s));
    ASSERT_TRUE(addCommand);
    click(*addCommand);

    // Located only now, because the page has scrolled since the button was first seen.
    const std::optional<QJsonObject> create = m_probe->settled(find(u"profile-save"_s, u"Create profile"_s));
    ASSERT_TRUE(create) << "the page offered no Create profile";
    click(*create);

    // Sent once, as a new profile under the id of its name, with what was typed.
    QStringList received;
    const QString put = u"PUT /v1/platform/profiles/release-scribe"_s;
    // Fatal, because without the PUT indexOf would give -1 and the first line received would be
    // taken for its body.
    ASSERT_EQ(awaitRequests({ put }, received), 1) << received.join(u'\n').toStdString();
    const qsizetype at = received.indexOf(put);
    // The body is the line after its request and may arrive later. With the PUT at index 7, this
    // reads on until received holds 9 lines or the deadline passes.
    for (const QDeadlineTimer deadline(wholePathPatienceMs); received.size() <= at + 1 && !deadline.hasExpired();)
        received += m_platform.lines();
    ASSERT_GT(received.size(), at + 1);
    const QString bodyLine = received.at(at + 1);
    ASSERT_TRUE(bodyLine.startsWith(u"BODY "_s)) << bodyLine.toStdString();
    const QJsonObject body = QJsonDocument::fromJson(bodyLine.mid(5).toUtf8()).object();
    // A missing key reads as undefined, not null, so "version" has to be present and explicitly
    // null.
    EXPECT_TRUE(body.value(u"version"_s).isNull());
    const QJsonObject profile = body.value(u"profile"_s).toObject();
    EXPECT_EQ(profile.value(u"id"_s).toString(), u"release-scribe"_s);
    EXPECT_EQ(profile.value(u"name"_s).toString(), u"Release Scribe"_s);
    EXPECT_EQ(profile.value(u"instructions"_s).toObject().value(u"system"_s).toString(),
        u"Write the release notes from the merged changes."_s);
    EXPECT_EQ(profile.value(u"model"_s).toObject().value(u"model"_s).toString(), u"sonnet"_s) << bodyLine.toStdString();
    // Searches the whole software object as text, so the check does not depend on which key holds
    // the command.
    EXPECT_TRUE(QJsonDocument(profile.value(u"software"_s).toObject()).toJson().contains("npm install --global pnpm"))
        << bodyLine.toStdString();

    // A new profile's page closes once it is made; the list shows it.
    const bool listed = m_probe->settled(find(u"profile-row-release-scribe"_s)).has_value();
    // Takes in what arrived while the list was awaited, so a second PUT sent in that time is
    // counted below.
    received += m_platform.lines();
    EXPECT_TRUE(listed) << "the list did not show the new profile\n"
                        << received.mid(at).join(u'\n').toStdString()
                        << QJsonDocument(m_probe->ask(find(u"profile-failure"_s))).toJson().toStdString()
                        << QJsonDocument(m_probe->ask(find(u"profile-save"_s))).toJson().toStdString();
    EXPECT_EQ(std::count(received.cbegin(), received.cend(), put), 1);
}

} // namespace
