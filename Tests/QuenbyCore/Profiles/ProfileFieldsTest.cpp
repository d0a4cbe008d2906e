/*
 * Checks the text fields of a profile editor: how instructions, environment and model are read
 * with their inherited value, and how edits go back into a ProfileDraft. A read yields the own
 * text, the inherited text and the name of the profile it comes from. A write that matches the
 * inherited text removes the own value instead of copying it. Switching the runtime also swaps the
 * model, with the earlier one kept in the draft's modelsByRuntime map, so those tests depend on
 * the order of their calls.
 */
#include "Profiles/ProfileFields.h"

#include "Platform/PlatformDocument.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JSONValue.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

PlatformDocument fieldsProfile(const QByteArray &json)
{
    // The text has to be a profile that fromJSON accepts, because its result is dereferenced
    // straight away.
    return *PlatformDocument::fromJSON(test::json(json));
}

// Parents are given nearest first and keep that order in the chain, which decides whose value
// wins.
ProfileDraft fieldsDraft(const QByteArray &own, const QList<QByteArray> &parents = {})
{
    QList<PlatformDocument> chain;
    for (const QByteArray &parent : parents)
        chain.append(fieldsProfile(parent));
    return ProfileDraft(fieldsProfile(own), std::move(chain));
}

using Field = ProfileDraft::InheritedValue;

// Passing {} means an empty text for own but no value at all for the other two. A missing own
// value therefore reads as "", while a missing inherited one stays distinct from an empty text.
Field fieldOf(QString own, std::optional<QString> inherited, std::optional<QString> from)
{
    return Field { std::move(own), std::move(inherited), std::move(from) };
}

TEST(ProfileFieldsTest, TextFieldsReadOwnInheritedAndNothing)
{
    struct Case
    {
        const char *name;
        QByteArray own;
        QList<QByteArray> parents;
        Field instructions;
        Field environment;
    };
    // The inherited value is reported even when an own one covers it, so an editor can show both.
    // A value of another type is skipped: with 7 in the draft and 3 in "Near", the result is an
    // empty own text and "far" from "Far". A parent without a name is reported by its id, as
    // "base" is.
    const QList<Case> cases {
        { "no chain, no values", R"({"id":"c"})", {}, fieldOf({}, {}, {}), fieldOf({}, {}, {}) },
        { "own only", R"({"id":"c","instructions":{"system":"Be kind"},"environment":"env-own"})", {},
            fieldOf(u"Be kind"_s, {}, {}), fieldOf(u"env-own"_s, {}, {}) },
        { "own and inherited",
            R"({"id":"c","instructions":{"system":"Mine"},"environment":"mine"})",
            { R"({"id":"p","name":"Parent","instructions":{"system":"Theirs"},"environment":"theirs"})" },
            fieldOf(u"Mine"_s, u"Theirs"_s, u"Parent"_s), fieldOf(u"mine"_s, u"theirs"_s, u"Parent"_s) },
        { "nearest parent wins",
            R"({"id":"c"})",
            { R"({"id":"p","name":"Near","instructions":{"system":"near"},"environment":"near-env"})",
                R"({"id":"g","name":"Far","instructions":{"system":"far"},"environment":"far-env"})" },
            fieldOf({}, u"near"_s, u"Near"_s), fieldOf({}, u"near-env"_s, u"Near"_s) },
        { "parent of another type passed over",
            R"({"id":"c","instructions":{"system":7},"environment":["x"]})",
            { R"({"id":"p","name":"Near","instructions":{"system":3},"environment":{"a":1}})",
                R"({"id":"g","name":"Far","instructions":{"system":"far"},"environment":"far-env"})" },
            fieldOf({}, u"far"_s, u"Far"_s), fieldOf({}, u"far-env"_s, u"Far"_s) },
        { "parent named by id without a name",
            R"({"id":"c"})", { R"({"id":"base","instructions":{"system":"x"}})" },
            fieldOf({}, u"x"_s, u"base"_s), fieldOf({}, {}, {}) },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const ProfileDraft draft = fieldsDraft(test.own, test.parents);
        EXPECT_EQ(ProfileFields::instructionsField(draft), test.instructions);
        EXPECT_EQ(ProfileFields::environmentField(draft), test.environment);
    }
}

TEST(ProfileFieldsTest, ModelFieldMergesParentsNearestKeyWinning)
{
    struct Case
    {
        const char *name;
        QByteArray own;
        QList<QByteArray> parents;
        Field model;
    };
    // The parents' model objects are merged key by key before the text is built, and the source is
    // the profile that supplied the "model" key. "m2" from "Near" with "openai" from "Far" gives
    // "openai/m2", named after "Near". Since types are checked after merging, a nearer 5 hides the
    // farther "m1" and leaves a source without a text. A "model" that is no object takes no part
    // in the merge.
    const QList<Case> cases {
        { "default: nothing anywhere", R"({"id":"c"})", {}, fieldOf({}, {}, {}) },
        { "own model with provider", R"({"id":"c","model":{"provider":"openai","model":"m1"}})", {},
            fieldOf(u"openai/m1"_s, {}, {}) },
        { "own model alone", R"({"id":"c","model":{"model":"m1"}})", {}, fieldOf(u"m1"_s, {}, {}) },
        { "farther provider, nearer model", R"({"id":"c"})",
            { R"({"id":"p","name":"Near","model":{"model":"m2"}})",
                R"({"id":"g","name":"Far","model":{"provider":"openai","model":"m1"}})" },
            fieldOf({}, u"openai/m2"_s, u"Near"_s) },
        { "nearer provider only: named after the farther model", R"({"id":"c"})",
            { R"({"id":"p","name":"Near","model":{"provider":"anthropic"}})",
                R"({"id":"g","name":"Far","model":{"provider":"openai","model":"m1"}})" },
            fieldOf({}, u"anthropic/m1"_s, u"Far"_s) },
        { "a model key of another type still names the parent", R"({"id":"c"})",
            { R"({"id":"p","name":"Near","model":{"model":5}})",
                R"({"id":"g","name":"Far","model":{"model":"m1"}})" },
            fieldOf({}, {}, u"Near"_s) },
        { "a model that is not an object adds nothing", R"({"id":"c","model":{"model":"own"}})",
            { R"({"id":"p","name":"Near","model":"m9"})", R"({"id":"g","name":"Far","model":{"model":"m1"}})" },
            fieldOf(u"own"_s, u"m1"_s, u"Far"_s) },
        { "provider alone gives no text", R"({"id":"c"})", { R"({"id":"p","name":"P","model":{"provider":"x"}})" },
            fieldOf({}, {}, {}) },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ProfileFields::modelField(fieldsDraft(test.own, test.parents)), test.model);
    }
}

TEST(ProfileFieldsTest, SetModelStoresOverridesOnly)
{
    // Merged, these two give "openai/m2". The provider comes from the farther parent, so the
    // nearest provider is not necessarily that of the nearest parent.
    const QList<QByteArray> parents { R"({"id":"p","name":"Near","model":{"model":"m2"}})",
        R"({"id":"g","name":"Far","model":{"provider":"openai","model":"m1"}})" };
    struct Case
    {
        const char *name;
        QByteArray own;
        QList<QByteArray> parents;
        QString typed;
        std::optional<QByteArray> stored; // the own "model" object afterwards
    };
    // A model typed without a provider gets one from the draft itself, then from the nearest
    // parent that has one, then from the runtime type: "openai" for codex, "anthropic" for
    // claude-code, none for opencode. That is why "m3" becomes "openai/m3" under these parents
    // even on claude-code. The no-break space case uses an ordinary literal because a raw one
    // would not turn the escape into the character.
    const QList<Case> cases {
        { "inherited text drops the own model", R"({"id":"c","model":{"model":"x"}})", parents, u"openai/m2"_s,
            std::nullopt },
        { "trailing space still the inherited text", R"({"id":"c","model":{"model":"x"}})", parents,
            u"openai/m2 \t"_s, std::nullopt },
        { "a trailing line break is kept and differs", R"({"id":"c"})", parents, u"openai/m2\n"_s,
            R"({"provider":"openai","model":"m2\n"})" },
        { "only spaces and tabs are trimmed", R"({"id":"c"})", parents, u"openai/m2\u00a0"_s,
            "{\"provider\":\"openai\",\"model\":\"m2\u00a0\"}" },
        { "blank removes", R"({"id":"c","model":{"provider":"openai","model":"x"}})", {}, u"  "_s, std::nullopt },
        { "blank keeps other model keys", R"({"id":"c","model":{"provider":"openai","model":"x","effort":"high"}})",
            {}, QString(), R"({"effort":"high"})" },
        { "provider and model", R"({"id":"c"})", parents, u" anthropic/m3 "_s,
            R"({"provider":"anthropic","model":"m3"})" },
        { "model alone takes the nearest parent provider", R"({"id":"c","runtime":{"type":"claude-code"}})", parents,
            u"m3"_s, R"({"provider":"openai","model":"m3"})" },
        { "model alone keeps the own provider", R"({"id":"c","model":{"provider":"mine","model":"x"}})", parents,
            u"m3"_s, R"({"provider":"mine","model":"m3"})" },
        { "model alone on codex without providers", R"({"id":"c","runtime":{"type":"codex"}})", {}, u"m3"_s,
            R"({"provider":"openai","model":"m3"})" },
        { "model alone under an inherited claude-code runtime", R"({"id":"c"})",
            { R"({"id":"p","runtime":{"type":"claude-code"}})" }, u"m3"_s,
            R"({"provider":"anthropic","model":"m3"})" },
        { "model alone without any provider", R"({"id":"c","runtime":{"type":"opencode"}})", {}, u"m3"_s,
            R"({"model":"m3"})" },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        ProfileDraft draft = fieldsDraft(test.own, test.parents);
        ProfileFields::setModel(draft, test.typed);
        // Looks at the whole object, so the cases also show that it vanishes once its last key is
        // removed and stays while another key such as "effort" is left.
        const std::optional<JSONValue> stored = draft.document.value({ u"model"_s });
        if (test.stored)
            EXPECT_EQ(stored, test::json(*test.stored));
        else
            EXPECT_EQ(stored, std::nullopt);
    }
}

// Unlike the model, instructions are not trimmed before they are compared or stored. "Be brief. "
// with its trailing space thus differs from the inherited "Be brief." and becomes an override.
TEST(ProfileFieldsTest, SetInstructionsDropsTheInheritedTextOnly)
{
    const QList<QByteArray> parents { R"({"id":"p","name":"Base","instructions":{"system":"Be brief."}})" };
    struct Case
    {
        const char *name;
        QList<QByteArray> parents;
        QString typed;
        std::optional<QString> stored;
    };
    const QList<Case> cases {
        { "exactly the inherited text", parents, u"Be brief."_s, std::nullopt },
        { "inherited text plus a space", parents, u"Be brief. "_s, u"Be brief. "_s },
        { "other text stored untrimmed", parents, u"  Be long.\n"_s, u"  Be long.\n"_s },
        { "empty text removes", parents, QString(), std::nullopt },
        { "no parent: stored", {}, u"Be brief."_s, u"Be brief."_s },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Starting from "old" makes a removal visible, and the second key shows whether its
        // neighbour survives it.
        ProfileDraft draft = fieldsDraft(R"({"id":"c","instructions":{"system":"old","useProjectInstructions":false}})",
            test.parents);
        ProfileFields::setInstructions(draft, test.typed);
        const std::optional<JSONValue> stored = draft.document.value({ u"instructions"_s, u"system"_s });
        // A missing key and a value that is no text both come out as nullopt here.
        EXPECT_EQ(stored ? stored->string() : std::nullopt, test.stored);
        // Removing "system" must not take the rest of "instructions" with it, or a choice made
        // elsewhere in the profile would be lost.
        EXPECT_EQ(draft.document.useProjectInstructions(), false);
    }
}

// The help needs both agent mode and a readable inherited text. It names the profile that supplies
// the text, here "Team base", and not the nearest parent "Reviewer", which has no instructions.
TEST(ProfileFieldsTest, InstructionsHelpOnlyForAgentsUnderGivenInstructions)
{
    const ProfileDraft given = fieldsDraft(R"({"id":"a"})", { R"({"id":"p","name":"Reviewer"})",
        R"({"id":"g","name":"Team base","instructions":{"system":"Review."}})" });
    EXPECT_EQ(ProfileFields::instructionsHelp(given, ProfileEditorMode::agent),
        u"What you write here replaces Team base’s instructions for this agent. Clear it to follow the profile’s again."_s);
    EXPECT_EQ(ProfileFields::instructionsHelp(given, ProfileEditorMode::profile), std::nullopt);

    // The draft's own text doesn't count as given instructions, and the parent's 1 is no text, so
    // there is nothing the agent would replace.
    const ProfileDraft none = fieldsDraft(R"({"id":"a","instructions":{"system":"Own."}})",
        { R"({"id":"p","name":"Reviewer","instructions":{"system":1}})" });
    EXPECT_EQ(ProfileFields::instructionsHelp(none, ProfileEditorMode::agent), std::nullopt);
    EXPECT_EQ(ProfileFields::instructionsHelp(none, ProfileEditorMode::profile), std::nullopt);
}

TEST(ProfileFieldsTest, SwitchingRuntimeBringsBackTheEarlierModel)
{
    ProfileDraft draft = fieldsDraft(
        R"({"id":"c","runtime":{"type":"claude-code","version":"1.2"},"model":{"provider":"anthropic","model":"opus"}})");

    // The model is filed under the runtime being left before the new type is set. Nothing is
    // remembered for codex yet, so the own model is removed, and the version goes too, as it
    // belonged to the earlier runtime.
    ProfileFields::applyRuntime(draft, u"codex"_s);
    EXPECT_EQ(draft.document.runtimeType(), u"codex"_s);
    EXPECT_EQ(draft.document.runtimeVersion(), std::nullopt);
    EXPECT_EQ(draft.document.value({ u"model"_s }), std::nullopt);
    EXPECT_EQ(draft.modelsByRuntime.value(u"claude-code"_s), u"anthropic/opus"_s);

    // No provider is left in the draft or its chain, so the codex runtime supplies "openai". The
    // runtime has to be applied before the model for this to work.
    ProfileFields::setModel(draft, u"gpt-5"_s);
    EXPECT_EQ(draft.document.modelText(), u"openai/gpt-5"_s);

    ProfileFields::applyRuntime(draft, u"claude-code"_s);
    EXPECT_EQ(draft.document.runtimeType(), u"claude-code"_s);
    EXPECT_EQ(draft.document.modelText(), u"anthropic/opus"_s);
    // The way back files the codex model in the same manner, so each runtime keeps its latest
    // choice and further switches can alternate between them.
    EXPECT_EQ(draft.modelsByRuntime.value(u"codex"_s), u"openai/gpt-5"_s);

    ProfileFields::applyRuntime(draft, u"codex"_s);
    EXPECT_EQ(draft.document.modelText(), u"openai/gpt-5"_s);

    // A runtime never chosen before starts without a model, and an empty choice is
    // remembered as such.
    ProfileFields::applyRuntime(draft, u"opencode"_s);
    EXPECT_EQ(draft.document.modelText(), QString());
    ProfileFields::applyRuntime(draft, u"codex"_s);
    EXPECT_EQ(draft.modelsByRuntime.value(u"opencode"_s), QString());
    // The value lookup alone proves little, because it returns an empty text for a missing key
    // too. The contains check shows that leaving opencode really recorded an entry.
    EXPECT_TRUE(draft.modelsByRuntime.contains(u"opencode"_s));
    EXPECT_EQ(draft.document.modelText(), u"openai/gpt-5"_s);
}

// Choosing the type the draft already has must change nothing at all. Run as a switch it would
// drop version "0.9" and file the model, hence the comparison of the whole document and the check
// of the map.
TEST(ProfileFieldsTest, SameRuntimeKeepsModelAndVersion)
{
    const QByteArray own
        = R"({"id":"c","runtime":{"type":"codex","version":"0.9"},"model":{"provider":"openai","model":"o3"}})";
    ProfileDraft draft = fieldsDraft(own);
    ProfileFields::applyRuntime(draft, u"codex"_s);
    EXPECT_EQ(draft.document, fieldsProfile(own));
    EXPECT_TRUE(draft.modelsByRuntime.isEmpty());
}

TEST(ProfileFieldsTest, RuntimeSwitchWithoutOwnTypeOrWithInheritedModel)
{
    // Only an inherited runtime: nothing to remember, the type becomes the draft's own.
    ProfileDraft inherited = fieldsDraft(R"({"id":"c","model":{"model":"x"}})",
        { R"({"id":"p","name":"P","runtime":{"type":"codex"},"model":{"provider":"openai","model":"o3"}})" });
    // The comparison is with the draft's own type and not the inherited one, so choosing codex
    // still counts as a switch although the parent already runs codex. The own model "x" is
    // dropped, and with no own type to file it under, the map stays empty.
    ProfileFields::applyRuntime(inherited, u"codex"_s);
    EXPECT_EQ(inherited.document.runtimeType(), u"codex"_s);
    EXPECT_EQ(inherited.document.value({ u"model"_s }), std::nullopt);
    EXPECT_TRUE(inherited.modelsByRuntime.isEmpty());

    // A remembered model equal to what the parents give stays inherited.
    ProfileDraft remembered = fieldsDraft(R"({"id":"c","runtime":{"type":"opencode"}})",
        { R"({"id":"p","name":"P","model":{"provider":"openai","model":"o3"}})" });
    // Filled by hand to stand for an earlier visit to codex.
    remembered.modelsByRuntime.insert(u"codex"_s, u"openai/o3"_s);
    ProfileFields::applyRuntime(remembered, u"codex"_s);
    // Bringing back a model follows the same rule as typing it: "openai/o3" equals the inherited
    // text, so no own copy is stored and later changes in the parent still reach the draft.
    EXPECT_EQ(remembered.document.value({ u"model"_s }), std::nullopt);
    // With the own text empty, shown() falls back to the inherited one, so the field still
    // displays the model.
    EXPECT_EQ(ProfileFields::modelField(remembered).shown(), u"openai/o3"_s);
}

} // namespace
} // namespace quenby
