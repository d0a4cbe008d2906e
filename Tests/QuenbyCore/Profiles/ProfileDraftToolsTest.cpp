/*
 * Pins how a ProfileDraft answers permission questions from its own document, its chain of parents
 * and built-in defaults, and what its setters leave behind in the document. A read takes the
 * nearest value of a usable form, and a write stores a key just when the wanted value differs from
 * what the draft would get without it. Later tests add the list of available runtimes, which
 * decides who can review and whether the review has to wait. Drafts are built from JSON literals
 * with the parents listed nearest first, and written documents are compared as JSON text.
 */
#include "Profiles/ProfileDraft.h"

#include "Platform/PlatformDocument.h"
#include "Platform/PlatformRuntime.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

PlatformDocument permissionProfile(const QByteArray &json)
{
    return test::platformDocument(json);
}

// The comparison is on exact bytes, so the expected literals have to be written the way toJSON
// prints them: no spaces and the keys in alphabetical order, such as "capabilities" before "id"
// and "autoReview" before "tools".
QByteArray permissionText(const ProfileDraft &draft)
{
    return draft.document.jsonValue().toJSON();
}

using Row = ProfileDraft::ToolRow;

TEST(ProfileDraftToolsTest, DefaultsWithoutCapabilities)
{
    const ProfileDraft draft(permissionProfile(R"({"id":"c"})"));
    // A row holds the tool, its decision, whether that decision is the built-in default, and the
    // profile it was inherited from. An empty origin goes with a default as well as with an own
    // value, so the flag is what tells these two apart.
    const QList<Row> rows {
        { PlatformTool::read, PlatformDecision::allow, true, std::nullopt },
        { PlatformTool::write, PlatformDecision::allow, true, std::nullopt },
        { PlatformTool::shell, PlatformDecision::ask, true, std::nullopt },
        { PlatformTool::web, PlatformDecision::ask, true, std::nullopt },
        { PlatformTool::mcp, PlatformDecision::ask, true, std::nullopt },
    };
    EXPECT_EQ(draft.toolRows(), rows);
    // Root access, the sandbox and auto review carry no default flag, unlike tools and device
    // commands. For them an empty origin just means that no parent supplied the value.
    EXPECT_EQ(draft.rootAccess(), (ProfileDraft::RootAccess { true, std::nullopt }));
    EXPECT_EQ(draft.deviceCommands(), (ProfileDraft::DeviceCommands { PlatformDecision::allow, true, std::nullopt }));
    EXPECT_EQ(draft.runtimeSandbox(), (ProfileDraft::RuntimeSandbox { false, std::nullopt }));
    EXPECT_EQ(draft.autoReview(), (ProfileDraft::AutoReview { false, std::nullopt }));
    EXPECT_TRUE(draft.offersRuntimeSandbox());
    EXPECT_TRUE(draft.asksItself()) << "shell, web and connections ask by default";
}

TEST(ProfileDraftToolsTest, ReadsWithTheirOrigin)
{
    // The nearest parent comes first. It has a name and is reported as "Parent"; the second has
    // none and is reported by its id "g". Several values here have a form that can't be read, so
    // that the search has to go on to the next profile.
    const QList<PlatformDocument> parents {
        permissionProfile(R"({"id":"p","name":"Parent","capabilities":{
            "tools":{"shell":"deny","web":"Allow"},
            "root":"no","devices":"ask","runtimeSandbox":"off","autoReview":true}})"),
        permissionProfile(R"({"id":"g","capabilities":{
            "tools":{"web":"allow","mcp":"deny","filesystem.write":"ask"},
            "root":false,"devices":false,"runtimeSandbox":"read-only","autoReview":false}})"),
    };
    // Own values of the wrong form are passed over like absent ones.
    const ProfileDraft draft(permissionProfile(R"({"id":"c","capabilities":{
        "tools":{"filesystem.read":"DENY","shell":"ask"},
        "root":1,"devices":"sometimes","runtimeSandbox":true,"autoReview":"yes"}})"),
        parents);
    // Decision texts are matched exactly, case included. For web the parent's "Allow" is skipped
    // and the "allow" of "g" is used; for read the own "DENY" is skipped and no parent has a
    // value, so the default applies with its flag set. For shell the own "ask" wins over the
    // parent's "deny" and leaves the origin empty.
    const QList<Row> rows {
        { PlatformTool::read, PlatformDecision::allow, true, std::nullopt },
        { PlatformTool::write, PlatformDecision::ask, false, u"g"_s },
        { PlatformTool::shell, PlatformDecision::ask, false, std::nullopt },
        { PlatformTool::web, PlatformDecision::allow, false, u"g"_s },
        { PlatformTool::mcp, PlatformDecision::deny, false, u"g"_s },
    };
    EXPECT_EQ(draft.toolRows(), rows);
    // Root takes a JSON boolean: the own 1 and the parent's "no" are both skipped, and the false
    // of "g" decides.
    EXPECT_EQ(draft.rootAccess(), (ProfileDraft::RootAccess { false, u"g"_s }));
    EXPECT_EQ(draft.deviceCommands(), (ProfileDraft::DeviceCommands { PlatformDecision::ask, false, u"Parent"_s }));
    // The sandbox takes a text and auto review a boolean, so the own true and "yes" are skipped
    // here. The nearest parent then settles both, and the "read-only" and false of "g" are not
    // reached.
    EXPECT_EQ(draft.runtimeSandbox(), (ProfileDraft::RuntimeSandbox { false, u"Parent"_s }));
    EXPECT_EQ(draft.autoReview(), (ProfileDraft::AutoReview { true, u"Parent"_s }));

    struct Case
    {
        const char *name;
        QByteArray capabilities;
        ProfileDraft::DeviceCommands devices;
        ProfileDraft::RuntimeSandbox sandbox;
    };
    // Devices accept two forms, a boolean where true means allow and false means deny, or a
    // decision text. For the sandbox "off" is the text that turns it off; another text, even one
    // that names no known mode, counts as on.
    const Case cases[] {
        { "true and a mode", R"({"devices":true,"runtimeSandbox":"workspace-write"})",
            { PlatformDecision::allow, false, std::nullopt }, { true, std::nullopt } },
        { "false and off", R"({"devices":false,"runtimeSandbox":"off"})",
            { PlatformDecision::deny, false, std::nullopt }, { false, std::nullopt } },
        { "a decision text and any other mode", R"({"devices":"deny","runtimeSandbox":"anything"})",
            { PlatformDecision::deny, false, std::nullopt }, { true, std::nullopt } },
    };
    for (const Case &c : cases) {
        const ProfileDraft own(permissionProfile(R"({"id":"c","capabilities":)" + c.capabilities + '}'));
        EXPECT_EQ(own.deviceCommands(), c.devices) << c.name;
        EXPECT_EQ(own.runtimeSandbox(), c.sandbox) << c.name;
    }
}

// setTool compares the decision with what the draft would have without its own key, which is the
// nearest readable parent value or else the default. If they are equal the own key is removed,
// otherwise it is written.
TEST(ProfileDraftToolsTest, ToolWritesStoreOnlyOverrides)
{
    // With this parent the inherited shell decision is deny, so ask, which is the built-in default
    // for shell, becomes an override that must be stored.
    const PlatformDocument denyShell = permissionProfile(R"({"id":"p","capabilities":{"tools":{"shell":"deny"}}})");
    struct Case
    {
        const char *name;
        QList<PlatformDocument> parents;
        QByteArray own;
        PlatformTool tool;
        PlatformDecision decision;
        QByteArray written;
    };
    // Removing the last key also removes "tools" and then "capabilities", so {"shell":"deny"} set
    // back to ask leaves just the id. With "web" still present both objects stay. The parent's
    // "Deny" can't be read, so read inherits the default allow and an own deny is stored.
    const Case cases[] {
        { "the default removes the key and the emptied objects", {},
            R"({"capabilities":{"tools":{"shell":"deny"}},"id":"c"})", PlatformTool::shell, PlatformDecision::ask,
            R"({"id":"c"})" },
        { "other tools stay", {}, R"({"capabilities":{"tools":{"shell":"deny","web":"allow"}},"id":"c"})",
            PlatformTool::shell, PlatformDecision::ask, R"({"capabilities":{"tools":{"web":"allow"}},"id":"c"})" },
        { "the default under a parent that differs is stored", { denyShell }, R"({"id":"c"})", PlatformTool::shell,
            PlatformDecision::ask, R"({"capabilities":{"tools":{"shell":"ask"}},"id":"c"})" },
        { "the parent's decision removes the own key", { denyShell },
            R"({"capabilities":{"tools":{"shell":"ask"}},"id":"c"})", PlatformTool::shell, PlatformDecision::deny,
            R"({"id":"c"})" },
        { "a parent's unreadable decision counts as none",
            { permissionProfile(R"({"id":"p","capabilities":{"tools":{"filesystem.read":"Deny"}}})") }, R"({"id":"c"})",
            PlatformTool::read, PlatformDecision::deny,
            R"({"capabilities":{"tools":{"filesystem.read":"deny"}},"id":"c"})" },
        { "an own value of the wrong form is replaced", {}, R"({"capabilities":{"tools":{"web":"Deny"}},"id":"c"})",
            PlatformTool::web, PlatformDecision::deny, R"({"capabilities":{"tools":{"web":"deny"}},"id":"c"})" },
    };
    for (const Case &c : cases) {
        ProfileDraft draft(permissionProfile(c.own), c.parents);
        draft.setTool(c.tool, c.decision);
        EXPECT_EQ(permissionText(draft), c.written) << c.name;
        // The tool's value serves as the index, which ties the order of toolRows() to the values
        // of PlatformTool. The decision must read back as set even where nothing was stored and it
        // comes from a parent or the default.
        EXPECT_EQ(draft.toolRows().at(c.tool.value()).decision, c.decision) << c.name;
    }
}

TEST(ProfileDraftToolsTest, PermissionWritesStoreOnlyOverrides)
{
    using Write = void (*)(ProfileDraft &);
    struct Case
    {
        const char *name;
        QByteArray parent; // empty for none
        QByteArray own;
        // A plain function pointer, so the lambdas in the table can't capture anything; each one
        // carries its argument as a constant.
        Write write;
        QByteArray written;
    };
    // Device decisions are written as true for allow, false for deny and the text "ask". Switching
    // the sandbox on writes "workspace-write", but just when nothing inherited has it on already:
    // under a "read-only" parent, switching on removes the own "off" and the parent's mode applies
    // again. "off" is likewise stored only to override an inherited mode.
    const Case cases[] {
        { "root off stores false", "", R"({"id":"c"})", [](ProfileDraft &d) { d.setRootAccess(false); },
            R"({"capabilities":{"root":false},"id":"c"})" },
        { "root on is the default", "", R"({"capabilities":{"root":false},"id":"c"})",
            [](ProfileDraft &d) { d.setRootAccess(true); }, R"({"id":"c"})" },
        { "root on under a parent without root is stored", R"({"capabilities":{"root":false}})", R"({"id":"c"})",
            [](ProfileDraft &d) { d.setRootAccess(true); }, R"({"capabilities":{"root":true},"id":"c"})" },
        { "auto review on stores true", "", R"({"id":"c"})", [](ProfileDraft &d) { d.setAutoReview(true); },
            R"({"capabilities":{"autoReview":true},"id":"c"})" },
        { "auto review as the parent has it", R"({"capabilities":{"autoReview":true}})",
            R"({"capabilities":{"autoReview":false},"id":"c"})", [](ProfileDraft &d) { d.setAutoReview(true); },
            R"({"id":"c"})" },
        { "devices ask is a text", "", R"({"capabilities":{"devices":true},"id":"c"})",
            [](ProfileDraft &d) { d.setDeviceCommands(PlatformDecision::ask); },
            R"({"capabilities":{"devices":"ask"},"id":"c"})" },
        { "devices allow is the default", "", R"({"capabilities":{"devices":"ask"},"id":"c"})",
            [](ProfileDraft &d) { d.setDeviceCommands(PlatformDecision::allow); }, R"({"id":"c"})" },
        { "devices deny is false", "", R"({"id":"c"})",
            [](ProfileDraft &d) { d.setDeviceCommands(PlatformDecision::deny); },
            R"({"capabilities":{"devices":false},"id":"c"})" },
        { "devices allow under a denying parent is true", R"({"capabilities":{"devices":"deny"}})", R"({"id":"c"})",
            [](ProfileDraft &d) { d.setDeviceCommands(PlatformDecision::allow); },
            R"({"capabilities":{"devices":true},"id":"c"})" },
        { "devices as the parent's false", R"({"capabilities":{"devices":false}})",
            R"({"capabilities":{"devices":"ask"},"id":"c"})",
            [](ProfileDraft &d) { d.setDeviceCommands(PlatformDecision::deny); }, R"({"id":"c"})" },
        { "sandbox on with nothing inherited", "", R"({"id":"c"})", [](ProfileDraft &d) { d.setRuntimeSandbox(true); },
            R"({"capabilities":{"runtimeSandbox":"workspace-write"},"id":"c"})" },
        { "sandbox off with an inherited off", R"({"capabilities":{"runtimeSandbox":"off"}})",
            R"({"capabilities":{"runtimeSandbox":"workspace-write"},"id":"c"})",
            [](ProfileDraft &d) { d.setRuntimeSandbox(false); }, R"({"id":"c"})" },
        { "sandbox off under a read-only parent", R"({"capabilities":{"runtimeSandbox":"read-only"}})", R"({"id":"c"})",
            [](ProfileDraft &d) { d.setRuntimeSandbox(false); },
            R"({"capabilities":{"runtimeSandbox":"off"},"id":"c"})" },
        { "sandbox on under a read-only parent", R"({"capabilities":{"runtimeSandbox":"read-only"}})",
            R"({"capabilities":{"runtimeSandbox":"off"},"id":"c"})", [](ProfileDraft &d) { d.setRuntimeSandbox(true); },
            R"({"id":"c"})" },
    };
    for (const Case &c : cases) {
        QList<PlatformDocument> parents;
        // An empty parent text stands for a draft without parents. It must not reach the parser,
        // since it is no JSON document.
        if (!c.parent.isEmpty())
            parents.append(permissionProfile(c.parent));
        ProfileDraft draft(permissionProfile(c.own), parents);
        c.write(draft);
        EXPECT_EQ(permissionText(draft), c.written) << c.name;
    }

    // A read-only parent: the child reads on, off is stored, on again removes it.
    ProfileDraft child(permissionProfile(R"({"id":"c"})"),
        { permissionProfile(R"({"id":"p","name":"Locked","capabilities":{"runtimeSandbox":"read-only"}})") });
    // "read-only" counts as on, because the read tells off from any other mode and does not report
    // which mode it is.
    EXPECT_EQ(child.runtimeSandbox(), (ProfileDraft::RuntimeSandbox { true, u"Locked"_s }));
    child.setRuntimeSandbox(false);
    // The origin is empty now, as the stored "off" is the draft's own value.
    EXPECT_EQ(child.runtimeSandbox(), (ProfileDraft::RuntimeSandbox { false, std::nullopt }));
    child.setRuntimeSandbox(true);
    // The origin being "Locked" again shows that the own key is gone. A stored "workspace-write"
    // would also read as on, but with an empty origin and with a wider mode than the parent gave.
    EXPECT_EQ(child.runtimeSandbox(), (ProfileDraft::RuntimeSandbox { true, u"Locked"_s }));
}

// The answer depends on the runtime type that applies to the draft, its own before an inherited
// one. A draft with no runtime at all is still offered the sandbox; of the types tried here,
// "opencode" is the one that turns it down.
TEST(ProfileDraftToolsTest, SandboxOfferedByRuntime)
{
    struct Case
    {
        const char *name;
        QByteArray own;
        QByteArray parent;
        bool offered;
    };
    const Case cases[] {
        { "no runtime", R"({"id":"c"})", R"({"id":"p"})", true },
        { "codex", R"({"runtime":{"type":"codex"}})", R"({"id":"p"})", true },
        { "opencode inherited", R"({"id":"c"})", R"({"runtime":{"type":"opencode"}})", false },
        { "own codex over an opencode parent", R"({"runtime":{"type":"codex"}})", R"({"runtime":{"type":"opencode"}})",
            true },
    };
    for (const Case &c : cases) {
        const ProfileDraft draft(permissionProfile(c.own), { permissionProfile(c.parent) });
        EXPECT_EQ(draft.offersRuntimeSandbox(), c.offered) << c.name;
    }
}

// The two flags sit side by side and are both bool, so swapping them compiles without complaint:
// autoReview comes first, sandboxReview second. The type doubles as the name.
PlatformRuntime reviewRuntime(const QString &type, bool autoReview, bool sandboxReview)
{
    PlatformRuntime runtime;
    runtime.type = type;
    runtime.name = type;
    runtime.autoReview = autoReview;
    runtime.sandboxReview = sandboxReview;
    return runtime;
}

TEST(ProfileDraftToolsTest, ReviewerOfTheRuntime)
{
    // "codex" is listed twice with opposite flags on purpose of the lookup: the first entry gives
    // the sandbox reviewer, while the second would give actions. "claude-code" has both flags set
    // to show which reviewer takes precedence.
    const QList<PlatformRuntime> runtimes {
        reviewRuntime(u"claude-code"_s, true, true),
        reviewRuntime(u"codex"_s, false, true),
        reviewRuntime(u"opencode"_s, false, false),
        reviewRuntime(u"codex"_s, true, false),
    };
    using Reviewer = ProfileDraft::Reviewer;
    struct Case
    {
        const char *name;
        QByteArray own;
        std::optional<Reviewer> reviewer;
    };
    // autoReview on the runtime leads to actions and is looked at before sandboxReview, which
    // leads to sandbox. A type that is missing, not a text or not in the list finds no runtime and
    // therefore no reviewer.
    const Case cases[] {
        { "both flags give actions", R"({"runtime":{"type":"claude-code"}})", Reviewer::actions },
        { "the first runtime of that type", R"({"runtime":{"type":"codex"}})", Reviewer::sandbox },
        { "no flags", R"({"runtime":{"type":"opencode"}})", std::nullopt },
        { "unknown runtime", R"({"runtime":{"type":"gemini"}})", std::nullopt },
        { "no runtime", R"({"id":"c"})", std::nullopt },
        { "a type that is no text", R"({"runtime":{"type":1}})", std::nullopt },
    };
    for (const Case &c : cases) {
        const ProfileDraft draft(permissionProfile(c.own));
        EXPECT_EQ(draft.reviewer(runtimes), c.reviewer) << c.name;
        // Offering auto review has to agree with there being a reviewer; if the two drifted apart,
        // a switch could be offered with nobody to do the review.
        EXPECT_EQ(draft.offersAutoReview(runtimes), c.reviewer.has_value()) << c.name;
    }
}

// Two sources can make a draft ask: a tool whose resolved decision is not allow, and a rule
// anywhere in the chain whose decision is a text other than "allow".
TEST(ProfileDraftToolsTest, AsksItselfAlongTheChain)
{
    // A fragment without outer braces, so that a case can wrap it as it is or append "rules" after
    // it. All five tools are spelled out because shell, web and mcp would otherwise ask by
    // default.
    const QByteArray allAllow
        = R"("tools":{"filesystem.read":"allow","filesystem.write":"allow","shell":"allow","web":"allow","mcp":"allow"})";
    struct Case
    {
        const char *name;
        QByteArray own;
        QByteArray grandparent;
        bool asks;
    };
    // Rules are read more strictly than tools: the "Allow" of a rule is not skipped but counts as
    // asking. Entries that are no object, or whose decision is absent or no text, have no effect,
    // and neither does a "rules" value that is an object instead of a list.
    const Case cases[] {
        { "every tool allows", "{" + allAllow + "}", R"({"id":"g"})", false },
        { "a denied tool", R"({"tools":{"filesystem.read":"deny"}})", R"({"id":"g"})", true },
        { "a default that asks", R"({"tools":{"shell":"allow"}})", R"({"id":"g"})", true },
        { "a grandparent's rule that asks", "{" + allAllow + "}",
            R"({"capabilities":{"rules":[{"decision":"allow"},{"decision":"ask"}]}})", true },
        { "a grandparent's rule that denies", "{" + allAllow + "}",
            R"({"capabilities":{"rules":[{"decision":"deny"}]}})", true },
        { "rules that allow or decide nothing",
            "{" + allAllow + R"(,"rules":[{"decision":"allow"},{},"ask",{"decision":false}]})",
            R"({"capabilities":{"rules":{"decision":"ask"}}})", false },
        { "an own rule", "{" + allAllow + R"(,"rules":[{"decision":"Allow"}]})", R"({"id":"g"})", true },
    };
    for (const Case &c : cases) {
        // The middle parent has no capabilities, so a grandparent's rule is found only if the walk
        // continues past it.
        const ProfileDraft draft(permissionProfile(R"({"id":"c","capabilities":)" + c.own + '}'),
            { permissionProfile(R"({"id":"p"})"), permissionProfile(c.grandparent) });
        EXPECT_EQ(draft.asksItself(), c.asks) << c.name;
    }
}

TEST(ProfileDraftToolsTest, AutoModeAllowsEveryTool)
{
    ProfileDraft draft(permissionProfile(R"({"id":"c"})"),
        { permissionProfile(R"({"id":"p","capabilities":{"tools":{"web":"deny"}}})") });
    // Auto mode goes through the same rule of storing overrides. Read and write already allow by
    // default and get no key; shell and mcp differ from their default and web from the parent's
    // deny, so these three are written.
    draft.setAutoMode(true);
    EXPECT_EQ(permissionText(draft),
        QByteArray(
            R"({"capabilities":{"autoReview":true,"tools":{"mcp":"allow","shell":"allow","web":"allow"}},"id":"c"})"));
    EXPECT_FALSE(draft.asksItself());

    // Leaving auto mode drops the review switch but keeps the tools on allow. With no parent
    // setting autoReview, off is the default, so the key disappears instead of becoming false.
    draft.setAutoMode(false);
    EXPECT_EQ(permissionText(draft),
        QByteArray(R"({"capabilities":{"tools":{"mcp":"allow","shell":"allow","web":"allow"}},"id":"c"})"));
}

TEST(ProfileDraftToolsTest, ReviewStateAndWait)
{
    // The flags make "claude-code" an actions reviewer and "codex" a sandbox reviewer. "opencode"
    // is left out, so a draft using it has no reviewer.
    const QList<PlatformRuntime> runtimes {
        reviewRuntime(u"claude-code"_s, true, false),
        reviewRuntime(u"codex"_s, false, true),
    };
    const QByteArray allAllow
        = R"("tools":{"filesystem.read":"allow","filesystem.write":"allow","shell":"allow","web":"allow","mcp":"allow"})";
    using Wait = ProfileDraft::ReviewWait;
    struct Case
    {
        const char *name;
        QByteArray own;
        // Empty both when the review can run and when there is none to run, so it has to be read
        // together with reviewed.
        std::optional<Wait> wait;
        // True in the cases where a sandbox reviewer is on and nothing asks, even while a
        // read-only sandbox keeps the review waiting.
        bool putAway;
        bool reviewed;
    };
    // A sandbox reviewer waits while the draft itself asks, or while its sandbox is "read-only".
    // An actions reviewer does not: the "claude-code" case still asks for shell, web and mcp by
    // default and yet counts as reviewed. With auto review off or no reviewer there is no wait,
    // but no review either.
    const Case cases[] {
        { "sandbox reviewer, nothing asks",
            R"({"runtime":{"type":"codex"},"capabilities":{"autoReview":true,)" + allAllow + "}}", std::nullopt, true,
            true },
        { "sandbox reviewer, a tool asks", R"({"runtime":{"type":"codex"},"capabilities":{"autoReview":true}})",
            Wait::asks, false, false },
        { "sandbox reviewer, read-only sandbox",
            R"({"runtime":{"type":"codex"},"capabilities":{"autoReview":true,"runtimeSandbox":"read-only",)" + allAllow
                + "}}",
            Wait::readOnly, true, false },
        { "sandbox reviewer, auto review off", R"({"runtime":{"type":"codex"},"capabilities":{)" + allAllow + "}}",
            std::nullopt, false, false },
        { "actions reviewer never waits", R"({"runtime":{"type":"claude-code"},"capabilities":{"autoReview":true}})",
            std::nullopt, false, true },
        { "no reviewer", R"({"runtime":{"type":"opencode"},"capabilities":{"autoReview":true,)" + allAllow + "}}",
            std::nullopt, false, false },
    };
    for (const Case &c : cases) {
        const ProfileDraft draft(permissionProfile(c.own));
        EXPECT_EQ(draft.reviewWait(runtimes), c.wait) << c.name;
        EXPECT_EQ(draft.listPutAway(runtimes), c.putAway) << c.name;
        EXPECT_EQ(draft.reviewed(runtimes), c.reviewed) << c.name;
    }
}

// These paths run from the root of the document and must spell the keys just as the JSON in the
// tests above does, or code using them would address a different value than the draft reads.
TEST(ProfileDraftToolsTest, SharedPaths)
{
    EXPECT_EQ(ProfileDraft::rootPath(), (QStringList { u"capabilities"_s, u"root"_s }));
    EXPECT_EQ(ProfileDraft::devicesPath(), (QStringList { u"capabilities"_s, u"devices"_s }));
    EXPECT_EQ(ProfileDraft::runtimeSandboxPath(), (QStringList { u"capabilities"_s, u"runtimeSandbox"_s }));
    EXPECT_EQ(ProfileDraft::autoReviewPath(), (QStringList { u"capabilities"_s, u"autoReview"_s }));
}

} // namespace
} // namespace quenby
