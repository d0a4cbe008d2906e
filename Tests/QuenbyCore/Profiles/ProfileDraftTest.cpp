/*
 * Checks the editing model behind a profile: a draft holds the document being edited, the original
 * it is compared with, an optional saved version and the parent chain, nearest first. Most answers
 * come from walking that chain, with the draft's own document first and then each ancestor, and
 * writes store only what differs from what would be inherited. The tests are mainly tables of
 * cases, each building small JSON profiles through the helpers, calling the draft once or twice
 * and comparing the result or the written JSON. The rest cover the draft's life from opening
 * through edits and saves, its text limit, and new ids.
 */
#include "Profiles/ProfileDraft.h"

#include "Profiles/TeamTools.h"

#include "Platform/PlatformDocument.h"
#include "Profiles/StartupEntry.h"
#include "Support/JsonText.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ProfileDraftTest, DefaultProviderOfKnownRuntimesOnly)
{
    EXPECT_EQ(ProfileDraft::defaultProvider(u"codex"_s), u"openai"_s);
    EXPECT_EQ(ProfileDraft::defaultProvider(u"claude-code"_s), u"anthropic"_s);
    // The match is exact, so "Codex" with a capital finds nothing. An absent runtime and an empty
    // one end the same way as an unknown name.
    for (const auto &other : { std::optional<QString>(), std::optional(u"opencode"_s), std::optional(u"Codex"_s),
             std::optional(QString()) }) {
        SCOPED_TRACE(other.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ProfileDraft::defaultProvider(other), std::nullopt);
    }
}

PlatformDocument draftProfile(const QByteArray &json)
{
    // The result is dereferenced without a check, so the text passed in must be one that fromJSON
    // accepts as a document.
    return *PlatformDocument::fromJSON(test::json(json));
}

// Keeps the order of the list, which lets the tests check nearest-first order and gives readable
// failures.
QStringList draftIDs(const QList<PlatformDocument> &documents)
{
    QStringList ids;
    for (const PlatformDocument &document : documents)
        ids.append(document.id());
    return ids;
}

TEST(ProfileDraftTest, AncestorsNearestFirstStoppingAtGapsAndCycles)
{
    // "p" occurs twice in the list below. The first one wins: it leads on to "g", while the second
    // would end the chain at "p" because nothing is called "ignored".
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
    // The child's own id counts as visited from the start, so the walk ends after "p" and the
    // child is never its own ancestor.
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, loop)), (QStringList { u"p"_s }));
    const QList<PlatformDocument> upper {
        draftProfile(R"({"id":"p","extends":"g"})"),
        draftProfile(R"({"id":"g","extends":"p"})"),
    };
    // The child is outside this cycle. The walk takes "p" and "g", then stops as "p" comes round
    // again, so each parent appears once.
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(child, upper)), (QStringList { u"p"_s, u"g"_s }));
    const PlatformDocument selfish = draftProfile(R"({"id":"s","extends":"s"})");
    EXPECT_TRUE(ProfileDraft::ancestors(selfish, { selfish }).isEmpty());

    // Only a text "id" names a parent.
    const QList<PlatformDocument> numbered { draftProfile(R"({"id":7,"extends":"g"})") };
    // The number 7 is not turned into the text "7", so the parent is not found.
    EXPECT_TRUE(ProfileDraft::ancestors(draftProfile(R"({"id":"c","extends":"7"})"), numbered).isEmpty());
}

// The seven tools as a JSON array text, each with `prefix`.
QByteArray sevenTools(const char *prefix = "")
{
    QByteArray text = "[";
    // A size of 1 means only the opening bracket is there, so the first name gets no comma before
    // it.
    for (const QString &name : TeamTools::names())
        text += (text.size() > 1 ? ",\"" : "\"") + QByteArray(prefix) + name.toUtf8() + '"';
    return text + ']';
}

// A profile `id` with the tool list `tools` (none when null).
PlatformDocument toolProfile(const char *id, const QByteArray &tools, const char *name = nullptr)
{
    // Built as raw text without escaping, so id, name and tools must already be fit to stand
    // inside JSON.
    QByteArray text = R"({"id":")" + QByteArray(id) + '"';
    if (name)
        text += R"(,"name":")" + QByteArray(name) + '"';
    // Null and empty differ here: a null array leaves out "capabilities" altogether, while "[]"
    // writes a list with no entries. The cases below use both.
    if (!tools.isNull())
        text += R"(,"capabilities":{"platformTools":)" + tools + '}';
    return draftProfile(text + '}');
}

// The entries follow the order of TeamTools::names(), which matters because they are compared as a
// list with what the draft writes.
QStringList minusSeven()
{
    QStringList entries;
    for (const QString &name : TeamTools::names())
        entries.append(u'-' + name);
    return entries;
}

TEST(ProfileDraftTest, TeamToolsStateAlongTheParentChain)
{
    // Default-constructed and so null, which toolProfile reads as "no tool list".
    const QByteArray none;
    const QByteArray sixOnly
        = R"(["list_available_agents","get_agent_capabilities","send_message","delegate_task","get_task_status","cancel_task"])";
    struct Case
    {
        const char *name;
        QList<PlatformDocument> ancestors; // nearest first
        QByteArray own;
        // Whether all seven tools are in force, then the name of the parent that decides it, or
        // nullopt when no parent does.
        ProfileDraft::TeamToolsState state;
    };
    // Lists apply from the farthest ancestor down to the profile's own, and "-name" takes a tool
    // back. In "taken back by the parent", "g" grants seven and "p" removes send_message, leaving
    // six, so the state is off and names "Parent" as the nearest with a list. An own list with any
    // entry leaves the name out, even if that entry changes nothing. An engaged empty text, unlike
    // nullopt, still says that a parent decides.
    const Case cases[] {
        { "no lists anywhere", { toolProfile("p", none) }, none, { false, std::nullopt } },
        { "all seven of its own", {}, sevenTools(), { true, std::nullopt } },
        { "six of seven, parent lists none", { toolProfile("p", none) }, sixOnly, { false, std::nullopt } },
        { "unknown names do not count", {}, sixOnly.chopped(1) + R"(,"x_future"])", { false, std::nullopt } },
        { "inherits all from the parent", { toolProfile("p", sevenTools(), "Parent") }, none, { true, u"Parent"_s } },
        { "an empty list of its own still inherits", { toolProfile("p", sevenTools(), "Parent") }, "[]",
            { true, u"Parent"_s } },
        { "a list of its own names no parent", { toolProfile("p", sevenTools(), "Parent") }, R"(["x_future"])",
            { true, std::nullopt } },
        { "taken back by the parent",
            { toolProfile("p", R"(["-send_message"])", "Parent"), toolProfile("g", sevenTools(), "Grand") }, none,
            { false, u"Parent"_s } },
        { "skips parents without a list", { toolProfile("p", none, "Parent"), toolProfile("g", sevenTools(), "Grand") },
            none, { true, u"Grand"_s } },
        { "granted again by the child", { toolProfile("p", R"(["-send_message"])"), toolProfile("g", sevenTools()) },
            R"(["send_message"])", { true, std::nullopt } },
        { "taken back by the child", { toolProfile("p", sevenTools()) }, R"(["-cancel_task"])",
            { false, std::nullopt } },
        { "the id names a parent without a name", { toolProfile("p", sevenTools()) }, none, { true, u"p"_s } },
        { "empty text for a parent without name or id", { draftProfile(R"({"capabilities":{"platformTools":["a"]}})") },
            none, { false, QString() } },
    };
    for (const Case &c : cases) {
        const ProfileDraft draft(toolProfile("c", c.own), c.ancestors);
        // The case name is streamed out on a mismatch, since the line number is the same for the
        // whole table.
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
    // Turning on writes all seven, or nothing if the parents already grant them all; it never
    // writes just the missing ones. Turning off writes "-name" only for team tools that the
    // parents grant. For example, "g" grants send_message, cancel_task and x, and "p" takes back
    // send_message; x is no team tool, so only "-cancel_task" is written.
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
        // Reads the state back through the whole chain, so a list that looks right but resolves
        // wrongly still fails.
        EXPECT_EQ(draft.teamTools().on, c.on) << c.name;
        EXPECT_EQ(draft.ancestors(), c.ancestors) << c.name;
    }
}

TEST(ProfileDraftTest, SettingTeamToolsLeavesTheRestOfTheDocument)
{
    const PlatformDocument parent = toolProfile("p", sevenTools());
    ProfileDraft draft(draftProfile(R"({"id":"c","extends":"p","capabilities":{"platformTools":["a"]}})"), { parent });
    draft.setTeamTools(true);
    // The parent grants everything, so the own list goes, and with it the "capabilities" object
    // that it leaves empty. The keys come out sorted, which is why "extends" stands before "id"
    // although the input had them the other way round.
    EXPECT_EQ(draft.document.jsonValue().toJSON(), QByteArray(R"({"extends":"p","id":"c"})"));

    // Skills sit in the same "capabilities" object as the tool list, so this time the object must
    // survive when the tools are removed.
    draft.document.setSkills({ u"s"_s });
    draft.setTeamTools(false);
    EXPECT_EQ(draft.document.skills(), QStringList { u"s"_s });
    EXPECT_EQ(draft.document.platformTools(), minusSeven());
    draft.setTeamTools(true);
    EXPECT_EQ(
        draft.document.jsonValue().toJSON(), QByteArray(R"({"capabilities":{"skills":["s"]},"extends":"p","id":"c"})"));
}

TEST(ProfileDraftTest, EditingFindsTheParentChain)
{
    const QList<PlatformDocument> all {
        draftProfile(R"({"id":"g","name":"Grand","capabilities":{"platformTools":)" + sevenTools() + "}}"),
        draftProfile(R"({"id":"p","extends":"g"})"),
    };
    // Takes the full list of profiles and works out the chain itself, unlike the constructor,
    // which is handed the ancestors ready-made.
    const ProfileDraft draft = ProfileDraft::editing(draftProfile(R"({"id":"c","extends":"p"})"), all);
    EXPECT_EQ(draftIDs(draft.ancestors()), (QStringList { u"p"_s, u"g"_s }));
    // "p" has no tool list, so the name comes from "g", one step further up.
    EXPECT_EQ(draft.teamTools(), (ProfileDraft::TeamToolsState { true, u"Grand"_s }));
    EXPECT_EQ(draft.version, std::nullopt);

    const ProfileDraft opened = ProfileDraft::editing(draftProfile(R"({"id":"c","extends":"p"})"), all, 9);
    EXPECT_EQ(opened.version, 9);
    EXPECT_EQ(opened.ancestors(), draft.ancestors());
    // A version marks the draft as already saved, so it starts out unchanged.
    EXPECT_FALSE(opened.changed());
}

TEST(ProfileDraftTest, AncestorsOfLongerCyclesAndMissingParents)
{
    const PlatformDocument a = draftProfile(R"({"id":"a","extends":"b"})");
    const QList<PlatformDocument> circle {
        a,
        draftProfile(R"({"id":"b","extends":"c"})"),
        draftProfile(R"({"id":"c","extends":"a"})"),
    };
    // From "a" the walk goes to "b", then "c", and stops where "c" points back to "a", the
    // starting profile.
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(a, circle)), (QStringList { u"b"_s, u"c"_s }));
    // The list holds only "a" itself, and its parent "b" is missing from it.
    EXPECT_TRUE(ProfileDraft::ancestors(a, { a }).isEmpty());
    const QList<PlatformDocument> broken { draftProfile(R"({"id":"b","extends":"x"})") };
    EXPECT_EQ(draftIDs(ProfileDraft::ancestors(a, broken)), QStringList { u"b"_s });

    // A document without a text "id" stands for the empty id.
    const PlatformDocument unnamedParent = draftProfile(R"({"name":"Nameless"})");
    const QList<PlatformDocument> chain
        = ProfileDraft::ancestors(draftProfile(R"({"id":"c","extends":""})"), { unnamedParent });
    ASSERT_EQ(chain.size(), 1);
    EXPECT_EQ(chain.first(), unnamedParent);
    // Here the child has no id either, so its empty "extends" points at itself and the chain stays
    // empty, even though a nameless parent is in the list.
    EXPECT_TRUE(ProfileDraft::ancestors(draftProfile(R"({"extends":""})"), { unnamedParent }).isEmpty());
}

TEST(ProfileDraftTest, NewDraftAndLifecycle)
{
    const PlatformDocument opened = draftProfile(R"({"id":"c","name":"Coder"})");
    const PlatformDocument parent = draftProfile(R"({"id":"p"})");

    // No version is given, so the draft counts as never saved. That alone makes it changed,
    // although document and original are equal.
    const ProfileDraft fresh(opened);
    EXPECT_EQ(fresh.original, opened);
    EXPECT_EQ(fresh.version, std::nullopt);
    EXPECT_TRUE(fresh.changed()) << "a draft never saved counts as changed";

    // With a version, changed() depends on the difference between document and original.
    ProfileDraft draft(opened, 4, { parent });
    EXPECT_EQ(draft.document, opened);
    EXPECT_EQ(draft.original, opened);
    EXPECT_EQ(draft.version, 4);
    EXPECT_EQ(draft.ancestors(), QList<PlatformDocument> { parent });
    EXPECT_TRUE(draft.modelsByRuntime.isEmpty());
    EXPECT_FALSE(draft.changed());

    draft.edit([](PlatformDocument &document) { document.setName(u"Reviewer"_s); });
    EXPECT_EQ(draft.document.name(), u"Reviewer"_s);
    EXPECT_EQ(draft.original, opened);
    EXPECT_TRUE(draft.changed());

    // Saving records what was sent; edits made meanwhile stay and still count.
    const PlatformDocument sent = draft.document;
    draft.edit([](PlatformDocument &document) { document.setDescription(u"Later"_s); });
    // The original becomes the document that was sent, not the current one. Taking the current one
    // would mark the later description as saved and lose track of it.
    draft.saved(sent, 5);
    EXPECT_EQ(draft.original, sent);
    EXPECT_EQ(draft.version, 5);
    EXPECT_EQ(draft.document.description(), u"Later"_s);
    EXPECT_TRUE(draft.changed());
    draft.saved(draft.document, 6);
    EXPECT_FALSE(draft.changed());

    const PlatformDocument other = draftProfile(R"({"id":"c","name":"Other"})");
    // Swaps only the document. The original and the version stay, so the replacement counts as an
    // unsaved edit on top of version 6.
    draft.replace(other);
    EXPECT_EQ(draft.document, other);
    EXPECT_EQ(draft.version, 6);
    EXPECT_NE(draft.original, other);
}

TEST(ProfileDraftTest, ValueResolvesOwnThenNearestParent)
{
    const QList<PlatformDocument> parents {
        draftProfile(R"({"id":"p","model":{"model":"near"},"flags":{"x":true}})"),
        draftProfile(R"({"id":"g","model":{"model":"far","provider":"openai"},"depth":{"a":{"b":3}}})"),
    };
    // The own "model" is plain text where both parents have an object, which sets up the two ways
    // of asking for it below.
    const ProfileDraft draft(draftProfile(R"({"id":"c","flags":{"x":"text"},"model":"flat"})"), parents);
    struct Case
    {
        const char *name;
        QStringList path;
        std::optional<JSONValue> value;
    };
    // Each path is looked up by itself, not by object. For model/model the own "model" is text and
    // cannot be entered, so "p" answers with "near". For model/provider "p" has the object but not
    // the key, so "g" answers with "openai". Asking for "model" alone stops at the own text
    // "flat".
    const Case cases[] {
        { "own value of another type than the parent's", { u"flags"_s, u"x"_s }, JSONValue(u"text"_s) },
        { "own value that is not an object hides deeper parent keys", { u"model"_s }, JSONValue(u"flat"_s) },
        { "a path through an own scalar falls to the nearest parent", { u"model"_s, u"model"_s },
            JSONValue(u"near"_s) },
        { "skips parents without the key", { u"model"_s, u"provider"_s }, JSONValue(u"openai"_s) },
        { "nested in the farthest parent", { u"depth"_s, u"a"_s, u"b"_s }, JSONValue(3) },
        { "no one sets it", { u"nowhere"_s }, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(draft.value(c.path), c.value) << c.name;
}

TEST(ProfileDraftTest, SetStoresOnlyOverrides)
{
    const QStringList path { u"capabilities"_s, u"root"_s };
    struct Case
    {
        const char *name;
        QList<PlatformDocument> parents;
        QByteArray own;
        JSONValue value;
        JSONValue platformDefault;
        QByteArray written;
    };
    // The value is compared with the nearest parent that has the key, and with the platform
    // default only when no parent has it. In the first case "p" says false, so setting false
    // removes the own true, though "g" and the default are both true. In the second, true equals
    // the default but must be stored, or the false of "p" would show through.
    const Case cases[] {
        { "equal to the nearest parent removes the own key although the default differs",
            { draftProfile(R"({"id":"p","capabilities":{"root":false}})"),
                draftProfile(R"({"id":"g","capabilities":{"root":true}})") },
            R"({"id":"c","capabilities":{"root":true}})", JSONValue(false), JSONValue(true), R"({"id":"c"})" },
        { "equal to the default, but a parent differs, is stored",
            { draftProfile(R"({"id":"p","capabilities":{"root":false}})") }, R"({"id":"c"})", JSONValue(true),
            JSONValue(true), R"({"capabilities":{"root":true},"id":"c"})" },
        { "no parent: equal to the default removes the key and the emptied object", {},
            R"({"id":"c","capabilities":{"root":false}})", JSONValue(true), JSONValue(true), R"({"id":"c"})" },
        { "no parent: other keys of the object stay", {}, R"({"id":"c","capabilities":{"root":false,"devices":"ask"}})",
            JSONValue(true), JSONValue(true), R"({"capabilities":{"devices":"ask"},"id":"c"})" },
        { "differs from the default: stored, objects made", {}, R"({"id":"c"})", JSONValue(false), JSONValue(true),
            R"({"capabilities":{"root":false},"id":"c"})" },
        { "a parent of another type never equals", { draftProfile(R"({"id":"p","capabilities":{"root":"yes"}})") },
            R"({"id":"c"})", JSONValue(true), JSONValue(true), R"({"capabilities":{"root":true},"id":"c"})" },
    };
    for (const Case &c : cases) {
        ProfileDraft draft(draftProfile(c.own), c.parents);
        draft.set(path, c.value, c.platformDefault);
        EXPECT_EQ(draft.document.jsonValue().toJSON(), c.written) << c.name;
        // Whether the key was stored or removed, reading it back, with the default filling a gap,
        // must give the value that was set.
        EXPECT_EQ(draft.value(path).value_or(c.platformDefault), c.value) << c.name;
    }
}

TEST(ProfileDraftTest, RuntimeAlongTheChain)
{
    struct Case
    {
        const char *name;
        QByteArray own;
        QList<PlatformDocument> parents;
        std::optional<QString> runtime;
    };
    // Only a text "type" counts. In the second case the own type is the number 7 and the nearest
    // parent has just a version, so both are passed over and the next parent gives "claude-code".
    const Case cases[] {
        { "own", R"({"runtime":{"type":"codex"}})", { draftProfile(R"({"runtime":{"type":"opencode"}})") },
            u"codex"_s },
        { "nearest parent with a text type", R"({"runtime":{"type":7}})",
            { draftProfile(R"({"runtime":{"version":"1"}})"), draftProfile(R"({"runtime":{"type":"claude-code"}})") },
            u"claude-code"_s },
        { "a runtime that is no object", R"({"runtime":"codex"})", {}, std::nullopt },
        { "none anywhere", R"({})", { draftProfile(R"({"id":"p"})") }, std::nullopt },
    };
    for (const Case &c : cases) {
        const ProfileDraft draft(draftProfile(c.own), c.parents);
        EXPECT_EQ(draft.runtime(), c.runtime) << c.name;
        // Abstract means that no runtime is found anywhere along the chain, so the two answers
        // must change together.
        EXPECT_EQ(draft.isAbstract(), !c.runtime) << c.name;
    }
}

// A profile whose own start-up list holds `entries`.
ProfileDraft draftWithSetup(const QList<StartupEntry> &entries, QList<PlatformDocument> parents = {})
{
    PlatformDocument document = draftProfile(R"({"id":"c"})");
    // Written into the document before the draft is made, so the entries belong to the original
    // too and are not seen as an edit.
    StartupEntry::setEntries(document, entries);
    return ProfileDraft(document, std::move(parents));
}

TEST(ProfileDraftTest, StartupTextLimit)
{
    // Half the limit, so two entries can reach 20,000 exactly and show that the limit applies to
    // their sum.
    const QString half = QString(10000, u'x');
    const QString emoji = u"😀"_s;
    struct Case
    {
        const char *name;
        QList<StartupEntry> entries;
        // Nullopt, not 0, when the text fits.
        std::optional<qsizetype> excess;
        std::optional<QString> problem;
    };
    // Commands and skipped entries both count, whichever user they run as. Length is in UTF-16
    // units, the units of QString::size, so the emoji is two: 19,999 + 2 = 20,001, one over. The
    // sentence says "character" for 1 and "characters" for 1,500, with the thousands grouped.
    const Case cases[] {
        { "nothing", {}, std::nullopt, std::nullopt },
        { "exactly the limit over two entries",
            { StartupEntry::command(half, StartupRunAs::root()), StartupEntry::skip(half) }, std::nullopt,
            std::nullopt },
        { "one over", { StartupEntry::command(half, StartupRunAs::agent()), StartupEntry::skip(half + u'y') }, 1,
            u"1 character over the 20,000 limit"_s },
        { "an emoji counts two", { StartupEntry::command(QString(19999, u'x') + emoji, StartupRunAs::root()) }, 1,
            u"1 character over the 20,000 limit"_s },
        { "grouped thousands", { StartupEntry::command(QString(21500, u'x'), StartupRunAs::root()) }, 1500,
            u"1,500 characters over the 20,000 limit"_s },
        { "an unknown element counts nothing",
            { StartupEntry::command(QString(20000, u'x'), StartupRunAs::root()),
                StartupEntry::unknown(test::json(R"({"future":"xxxxxxxx"})")) },
            std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        const ProfileDraft draft = draftWithSetup(c.entries);
        EXPECT_EQ(draft.setupExcess(), c.excess) << c.name;
        EXPECT_EQ(draft.setupProblem(), c.problem) << c.name;
    }

    // Only the draft's own lines count, not the inherited ones.
    PlatformDocument parent = draftProfile(R"({"id":"p"})");
    // The parent alone is far over the limit, so an excess would appear at once if inherited
    // entries were added in.
    StartupEntry::setEntries(parent, { StartupEntry::command(QString(30000, u'x'), StartupRunAs::root()) });
    EXPECT_EQ(draftWithSetup({ StartupEntry::command(u"make"_s, StartupRunAs::root()) }, { parent }).setupExcess(),
        std::nullopt);
    EXPECT_EQ(ProfileDraft::setupLimit, 20000);
}

TEST(ProfileDraftTest, DiscardQuestion)
{
    const DeleteWords newProfile { u"Discard this new profile?"_s, u"It hasn’t been saved."_s, {}, true,
        u"Discard profile"_s };
    const auto changesTo = [](const QString &name) {
        return DeleteWords { u"Discard your changes to "_s + name + u'?', u"They haven’t been saved."_s, {}, true,
            u"Discard changes"_s };
    };
    struct Case
    {
        const char *name;
        QByteArray opened;
        std::optional<qint64> version;
        std::optional<QString> typedName; // set after opening
        std::optional<DeleteWords> words;
    };
    // Nullopt means that the draft can be dropped without asking. A new draft asks if it has a
    // visible name or differs from what was opened, so typing two spaces over an empty name
    // already counts. A saved one asks only after a change, and its question uses the current name
    // trimmed: "  Reviewer\n" gives "Reviewer", and a blank name gives "this profile".
    const Case cases[] {
        { "new, untouched, no name", R"({"id":""})", std::nullopt, std::nullopt, std::nullopt },
        { "new, untouched, blank name", R"({"name":" \t\n\u2028"})", std::nullopt, std::nullopt, std::nullopt },
        { "new with a name", R"({"name":"Coder"})", std::nullopt, std::nullopt, newProfile },
        { "new, name typed", R"({"name":""})", std::nullopt, u"C"_s, newProfile },
        { "new, edited to a blank name", R"({"name":""})", std::nullopt, u"  "_s, newProfile },
        { "saved, untouched", R"({"name":"Coder"})", 3, std::nullopt, std::nullopt },
        { "saved, renamed", R"({"name":"Coder"})", 3, u"  Reviewer\n"_s, changesTo(u"Reviewer"_s) },
        { "saved, name blanked", R"({"name":"Coder"})", 3, u" "_s, changesTo(u"this profile"_s) },
    };
    for (const Case &c : cases) {
        ProfileDraft draft(draftProfile(c.opened), c.version, {});
        // Goes through an edit after opening, so the new name differs from the original; putting
        // it into the opened JSON would leave the draft unchanged.
        if (c.typedName)
            draft.edit([&](PlatformDocument &document) { document.setName(*c.typedName); });
        EXPECT_EQ(draft.discardWords(), c.words) << c.name;
    }
}

TEST(ProfileDraftTest, NewIDFromName)
{
    const QString longName(50, u'a');
    struct Case
    {
        const char *name;
        QString text;
        QSet<QString> taken;
        QString fallback;
        QString id;
    };
    // Accents come off, letters become lower case, and each run of other characters becomes one
    // dash, with none kept at the ends. Thirty-five b's and " c" make 37 characters; the cut to 36
    // leaves a dash at the end, which is dropped, giving 35. The number is added after the cut, so
    // "-2" on a 36-letter id makes 38. If nothing usable remains, the fallback is the id.
    const Case cases[] {
        { "accents folded", u"Ünïcode Tëst"_s, {}, u"profile"_s, u"unicode-test"_s },
        { "only dashes", u"----"_s, {}, u"profile"_s, u"profile"_s },
        { "empty", QString(), {}, u"team"_s, u"team"_s },
        { "fifty letters cut to 36", longName, {}, u"profile"_s, QString(36, u'a') },
        { "numbered after the taken ones", u"Review"_s, { u"review"_s, u"review-2"_s }, u"profile"_s, u"review-3"_s },
        { "leading digit", u"3d prints"_s, {}, u"profile"_s, u"profile-3d-prints"_s },
        { "runs of other characters", u"  Build & Test!!  v2 "_s, {}, u"profile"_s, u"build-test-v2"_s },
        { "one dash per character beyond the first plane", u"a😀b"_s, {}, u"profile"_s, u"a-b"_s },
        { "compatibility forms are not letters", u"ﬁle ²"_s, {}, u"profile"_s, u"le"_s },
        { "only accents come off", u"Crème\u0903x"_s, {}, u"profile"_s, u"creme-x"_s },
        { "U+FEFF separates like any other non-letter", u"a\uFEFFb"_s, {}, u"profile"_s, u"a-b"_s },
        { "non-Latin letters only", u"日本語"_s, {}, u"team"_s, u"team"_s },
        { "a cut that ends in a dash drops it", QString(35, u'b') + u" c"_s, {}, u"profile"_s, QString(35, u'b') },
        { "the number goes after the cut id", longName, { QString(36, u'a') }, u"profile"_s,
            QString(36, u'a') + u"-2"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileDraft::newID(c.text, c.taken, c.fallback), c.id) << c.name;
}

TEST(ProfileDraftTest, InheritedValueShownAndCaption)
{
    struct Case
    {
        ProfileDraft::InheritedValue value;
        QString shown;
        std::optional<QString> caption;
    };
    // The three parts are the own value, the inherited one and the name of its source. An empty
    // own value counts as not set, so the inherited one is shown. The caption appears only when
    // the inherited value is shown and its source is known.
    const Case cases[] {
        { { u"mine"_s, u"theirs"_s, u"Base"_s }, u"mine"_s, std::nullopt },
        { { QString(), u"theirs"_s, u"Base"_s }, u"theirs"_s, u"from Base"_s },
        { { QString(), u"theirs"_s, std::nullopt }, u"theirs"_s, std::nullopt },
        { { QString(), std::nullopt, std::nullopt }, QString(), std::nullopt },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.shown(), c.shown);
        EXPECT_EQ(c.value.caption(), c.caption);
    }
}

} // namespace
} // namespace quenby
