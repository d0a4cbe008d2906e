#include "Profiles/ProfileDraft.h"

#include "Profiles/TeamTools.h"

#include "Platform/PlatformDocument.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ProfileDraftTest, DefaultProviderOfKnownRuntimesOnly)
{
    EXPECT_EQ(ProfileDraft::defaultProvider(u"codex"_s), u"openai"_s);
    EXPECT_EQ(ProfileDraft::defaultProvider(u"claude-code"_s), u"anthropic"_s);
    for (const auto &other : { std::optional<QString>(), std::optional(u"opencode"_s), std::optional(u"Codex"_s),
             std::optional(QString()) }) {
        SCOPED_TRACE(other.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ProfileDraft::defaultProvider(other), std::nullopt);
    }
}

PlatformDocument draftProfile(const QByteArray &json)
{
    return *PlatformDocument::fromJSON(test::json(json));
}

QStringList draftIDs(const QList<PlatformDocument> &documents)
{
    QStringList ids;
    for (const PlatformDocument &document : documents)
        ids.append(document.id());
    return ids;
}

TEST(ProfileDraftTest, AncestorsNearestFirstStoppingAtGapsAndCycles)
{
    const PlatformDocument child = draftProfile(R"({"id":"c","extends":"p"})");
    const QList<PlatformDocument> all {
        draftProfile(R"({"id":"g"})"),
        draftProfile(R"({"id":"p","extends":"g"})"),
        draftProfile(R"({"id":"p","extends":"ignored"})"),
        child,
    };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, all)), (QStringList { u"p"_s, u"g"_s }));
    EXPECT_TRUE(ProfileDraft::ancestors(draftProfile(R"({"id":"g"})"), all).isEmpty());

    // A missing parent ends the chain.
    const QList<PlatformDocument> gap { draftProfile(R"({"id":"p","extends":"missing"})") };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, gap)), (QStringList { u"p"_s }));

    // Cycles, through the profile itself or further up.
    const QList<PlatformDocument> loop { draftProfile(R"({"id":"p","extends":"c"})"), child };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, loop)), (QStringList { u"p"_s }));
    const QList<PlatformDocument> upper {
        draftProfile(R"({"id":"p","extends":"g"})"),
        draftProfile(R"({"id":"g","extends":"p"})"),
    };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, upper)), (QStringList { u"p"_s, u"g"_s }));
    const PlatformDocument selfish = draftProfile(R"({"id":"s","extends":"s"})");
    EXPECT_TRUE(ProfileDraft::ancestors(selfish, { selfish }).isEmpty());

    // Only a text "id" names a parent.
    const QList<PlatformDocument> numbered { draftProfile(R"({"id":7,"extends":"g"})") };
    EXPECT_TRUE(ProfileDraft::ancestors(draftProfile(R"({"id":"c","extends":"7"})"), numbered).isEmpty());
}

// The seven tools as a JSON array text, each with `prefix`.
QByteArray sevenTools(const char *prefix = "")
{
    QByteArray text = "[";
    for (const QString &name : TeamTools::names())
        text += (text.size() > 1 ? ",\"" : "\"") + QByteArray(prefix) + name.toUtf8() + '"';
    return text + ']';
}

// A profile `id` with the tool list `tools` (none when null).
PlatformDocument toolProfile(const char *id, const QByteArray &tools, const char *name = nullptr)
{
    QByteArray text = R"({"id":")" + QByteArray(id) + '"';
    if (name)
        text += R"(,"name":")" + QByteArray(name) + '"';
    if (!tools.isNull())
        text += R"(,"capabilities":{"platformTools":)" + tools + '}';
    return draftProfile(text + '}');
}

QStringList minusSeven()
{
    QStringList entries;
    for (const QString &name : TeamTools::names())
        entries.append(u'-' + name);
    return entries;
}

TEST(ProfileDraftTest, TeamToolsStateAlongTheParentChain)
{
    const QByteArray none;
    const QByteArray sixOnly =
        R"(["list_available_agents","get_agent_capabilities","send_message","delegate_task","get_task_status","cancel_task"])";
    struct Case
    {
        const char *name;
        QList<PlatformDocument> ancestors; // nearest first
        QByteArray own;
        ProfileDraft::TeamToolsState state;
    };
    const Case cases[] {
        { "no lists anywhere", { toolProfile("p", none) }, none, { false, std::nullopt } },
        { "all seven of its own", {}, sevenTools(), { true, std::nullopt } },
        { "six of seven, parent lists none", { toolProfile("p", none) }, sixOnly, { false, std::nullopt } },
        { "unknown names do not count", {}, sixOnly.chopped(1) + R"(,"x_future"])", { false, std::nullopt } },
        { "inherits all from the parent", { toolProfile("p", sevenTools(), "Parent") }, none,
            { true, u"Parent"_s } },
        { "an empty list of its own still inherits", { toolProfile("p", sevenTools(), "Parent") }, "[]",
            { true, u"Parent"_s } },
        { "a list of its own names no parent", { toolProfile("p", sevenTools(), "Parent") }, R"(["x_future"])",
            { true, std::nullopt } },
        { "taken back by the parent", { toolProfile("p", R"(["-send_message"])", "Parent"),
              toolProfile("g", sevenTools(), "Grand") },
            none, { false, u"Parent"_s } },
        { "skips parents without a list", { toolProfile("p", none, "Parent"), toolProfile("g", sevenTools(), "Grand") },
            none, { true, u"Grand"_s } },
        { "granted again by the child", { toolProfile("p", R"(["-send_message"])"), toolProfile("g", sevenTools()) },
            R"(["send_message"])", { true, std::nullopt } },
        { "taken back by the child", { toolProfile("p", sevenTools()) }, R"(["-cancel_task"])", { false, std::nullopt } },
        { "the id names a parent without a name", { toolProfile("p", sevenTools()) }, none, { true, u"p"_s } },
        { "empty text for a parent without name or id", { draftProfile(R"({"capabilities":{"platformTools":["a"]}})") },
            none, { false, QString() } },
    };
    for (const Case &c : cases) {
        const ProfileDraft draft(toolProfile("c", c.own), c.ancestors);
        EXPECT_EQ(draft.teamTools(), c.state) << c.name;
    }
}

TEST(ProfileDraftTest, SettingTeamToolsReplacesTheOwnList)
{
    const QByteArray none;
    struct Case
    {
        const char *name;
        QList<PlatformDocument> ancestors; // nearest first
        QByteArray own;
        bool on;
        QStringList written;
    };
    const Case cases[] {
        { "on with no parents", {}, none, true, TeamTools::names() },
        { "on replaces other entries", {}, R"(["x_future","-send_message"])", true, TeamTools::names() },
        { "on under a parent that grants all writes nothing", { toolProfile("p", sevenTools()) }, sevenTools(), true,
            {} },
        { "off under a parent that grants all takes each back", { toolProfile("p", sevenTools()) }, none, false,
            minusSeven() },
        { "off takes back only what the parents grant",
            { toolProfile("p", R"(["-send_message"])"), toolProfile("g", R"(["send_message","cancel_task","x"])") },
            sevenTools(), false, { u"-cancel_task"_s } },
        { "off with nothing granted above removes the list", { toolProfile("p", none) }, sevenTools(), false, {} },
        { "on under a parent granting part writes all seven", { toolProfile("p", R"(["send_message"])") }, none, true,
            TeamTools::names() },
        { "on where the parent took one back writes all seven",
            { toolProfile("p", R"(["-send_message"])"), toolProfile("g", sevenTools()) }, none, true,
            TeamTools::names() },
    };
    for (const Case &c : cases) {
        ProfileDraft draft(toolProfile("c", c.own), c.ancestors);
        draft.setTeamTools(c.on);
        EXPECT_EQ(draft.document.platformTools(), c.written) << c.name;
        EXPECT_EQ(draft.teamTools().on, c.on) << c.name;
        EXPECT_EQ(draft.ancestors(), c.ancestors) << c.name;
    }
}

TEST(ProfileDraftTest, SettingTeamToolsLeavesTheRestOfTheDocument)
{
    const PlatformDocument parent = toolProfile("p", sevenTools());
    ProfileDraft draft(draftProfile(R"({"id":"c","extends":"p","capabilities":{"platformTools":["a"]}})"), { parent });
    draft.setTeamTools(true);
    EXPECT_EQ(draft.document.jsonValue().toJSON(), QByteArray(R"({"extends":"p","id":"c"})"));

    draft.document.setSkills({ u"s"_s });
    draft.setTeamTools(false);
    EXPECT_EQ(draft.document.skills(), QStringList { u"s"_s });
    EXPECT_EQ(draft.document.platformTools(), minusSeven());
    draft.setTeamTools(true);
    EXPECT_EQ(draft.document.jsonValue().toJSON(), QByteArray(R"({"capabilities":{"skills":["s"]},"extends":"p","id":"c"})"));
}

TEST(ProfileDraftTest, EditingFindsTheParentChain)
{
    const QList<PlatformDocument> all {
        draftProfile(R"({"id":"g","name":"Grand","capabilities":{"platformTools":)" + sevenTools() + "}}"),
        draftProfile(R"({"id":"p","extends":"g"})"),
    };
    const ProfileDraft draft = ProfileDraft::editing(draftProfile(R"({"id":"c","extends":"p"})"), all);
    EXPECT_EQ(draftIDs(draft.ancestors()), (QStringList { u"p"_s, u"g"_s }));
    EXPECT_EQ(draft.teamTools(), (ProfileDraft::TeamToolsState { true, u"Grand"_s }));
}

} // namespace
} // namespace quenby
