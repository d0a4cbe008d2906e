/*
 * Pins down how CredentialInspector turns one credential line into the panel shown for it: places,
 * banner, buttons, users and wording. Each test builds a CredentialLine by hand, passes it through
 * CredentialInspector::of with a fixed time and a one-key vault, then compares the resulting
 * fields or derived words. The status is supplied on the line, so these tests cover how a status
 * is presented, not how it is chosen. Texts are compared exactly, so a change of wording, row
 * order or button order fails here.
 */
#include "Credentials/CredentialInspector.h"

#include "Agentd/AgentdCredentialItem.h"
#include "Credentials/CloudKey.h"
#include "Credentials/CredentialLine.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Place = CredentialInspector::Place;
using Glyph = CredentialInspector::Place::Glyph;
using Banner = CredentialInspector::Banner;
using Tone = CredentialInspector::Banner::Tone;
using Action = CredentialInspector::Action;
using PanelButton = CredentialInspector::PanelButton;
using User = CredentialInspector::User;
using Opens = CredentialInspector::User::Opens;

// Relative times in these tests are offsets from this fixed UTC instant, so phrases such as "2 min
// ago" do not depend on the clock or time zone of the machine running them.
const QDateTime kInspectorNow(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());

CloudKey inspectorKey(const QString &name)
{
    CloudKey key;
    key.name = name;
    key.revision = 1;
    return key;
}

// Builds a line for a credential whose id is "c", the id that the profile documents below list
// under access.credentials; changing it would break the match. An absent key means no vault name,
// an absent item means no keyring item. The status is taken as given, so a case may pair it with
// any combination of places.
CredentialLine entryLineOf(std::optional<QString> key, std::optional<QString> item,
    CredentialStatus status = CredentialStatus::ok, PlatformCredential::Kind kind = PlatformCredential::Kind::apiKey)
{
    CredentialLine line;
    line.subject = PlatformCredential(
        u"c"_s, u"OpenAI key"_s, u"For the coder"_s, kind, u"openai"_s, std::move(key), std::move(item));
    // The line carries its own name and kind beside those of the subject, and they are filled in
    // by hand here because no listing has computed them.
    line.name = u"OpenAI key"_s;
    line.kind = u"API key"_s;
    line.status = status;
    return line;
}

// The vault list holds exactly one key, OPENAI_API_KEY. A line with that name therefore has a
// vault value, while a line named "GONE" has a name but no value behind it. Profiles and agents
// default to none, which leaves the user list to the tests that pass them.
CredentialInspector inspect(
    const CredentialLine &line, const QList<PlatformDocument> &profiles = {}, const QList<PlatformAgent> &agents = {})
{
    return CredentialInspector::of(
        line, profiles, agents, { inspectorKey(u"OPENAI_API_KEY"_s) }, std::nullopt, kInspectorNow, {});
}

// Keeps the panel's order, so comparing the result checks which buttons appear and also their
// sequence.
QStringList buttonWords(const CredentialInspector &inspector)
{
    QStringList words;
    for (const PanelButton &button : inspector.buttons())
        words.append(button.words());
    return words;
}

// Compares the whole inspector with an expected one, so a field that is set unexpectedly fails the
// test even though no line names it.
TEST(CredentialInspectorTest, AnUnnamedVaultValueHasTheFixedPanel)
{
    CredentialLine line;
    // The subject is a vault key instead of a credential, which selects the fixed panel. STRAY is
    // not in the key list that inspect passes, yet the panel still places it in the vault, because
    // the subject itself is the vault value.
    line.subject = inspectorKey(u"STRAY"_s);
    line.section = CredentialSection::nothingUses;
    line.name = u"STRAY"_s;
    line.kind = u"Value"_s;
    line.status = CredentialStatus::delete_;

    const CredentialInspector inspector = inspect(line);

    // Fields not assigned below, such as the subtitle, users and last use, are expected to keep
    // their defaults.
    CredentialInspector expected;
    expected.title = u"STRAY"_s;
    expected.kind = u"Value"_s;
    expected.places = { Place { Glyph::cloud, u"Cloud"_s, u"Larkwell vault"_s, false, false } };
    expected.banner = Banner { Tone::info, std::nullopt, u"No credential names it, so no agent gets it."_s };
    expected.nobody = u"Nothing uses it."_s;
    expected.deletes = true;
    EXPECT_EQ(inspector, expected);
    EXPECT_EQ(buttonWords(inspector), QStringList { u"Delete"_s });
    // constFirst needs a non-empty list; the comparison above expects exactly one button.
    EXPECT_TRUE(inspector.buttons().constFirst().destructive());
}

// Checks the full list of places and the shorter form from kept(). Folding merges the row with the
// vault name into the cloud row: three rows become two, with the cloud detail reading as vault
// text, middle dot, name. The flag set on the name row moves to the merged row with it.
TEST(CredentialInspectorTest, PlacesAndTheirFoldedForm)
{
    const struct
    {
        const char *name;
        CredentialLine line;
        QList<Place> places;
        // Left empty when folding changes nothing, which is the case when no vault name row exists
        // to merge.
        QList<Place> kept;
    } cases[] = {
        { "both places, here and readable", entryLineOf(u"OPENAI_API_KEY"_s, u"kc-1"_s),
            { { Glyph::mac, u"This Computer"_s, u"Keyring"_s, false, false },
                { Glyph::cloud, u"Cloud"_s, u"Larkwell vault"_s, false, false },
                { std::nullopt, u"Saved in the vault as"_s, u"OPENAI_API_KEY"_s, true, false } },
            { { Glyph::mac, u"This Computer"_s, u"Keyring"_s, false, false },
                { Glyph::cloud, u"Cloud"_s, u"Larkwell vault \u00b7 OPENAI_API_KEY"_s, true, false } } },
        { "vault name with no value", entryLineOf(u"GONE"_s, std::nullopt),
            { { Glyph::cloud, u"Cloud"_s, u"No value"_s, false, false },
                { std::nullopt, u"Saved in the vault as"_s, u"GONE"_s, true, false } },
            { { Glyph::cloud, u"Cloud"_s, u"No value \u00b7 GONE"_s, true, false } } },
        { "keyring only, not known here: counts as this computer, unreadable",
            [] {
                CredentialLine line = entryLineOf(std::nullopt, u"kc-1"_s);
                // Only readability is changed; onThisMac is not assigned, and an unknown location
                // is presented as this computer.
                line.readable = false;
                return line;
            }(),
            { { Glyph::mac, u"This Computer"_s, u"Keyring: can\u2019t be read"_s, false, false },
                { Glyph::cloud, u"Cloud"_s, u"Not in the vault"_s, false, false } },
            {} },
        { "keyring on another computer, being copied",
            [] {
                CredentialLine line = entryLineOf(std::nullopt, u"kc-1"_s, CredentialStatus::savingToVault);
                // An explicit false, unlike an unset value, changes both the label and the detail
                // of the keyring row. The saving status separately gives the cloud row its
                // progress text and sets its last flag.
                line.onThisMac = false;
                return line;
            }(),
            { { Glyph::mac, u"A computer"_s, u"Another computer\u2019s keyring"_s, false, false },
                { Glyph::cloud, u"Cloud"_s, u"Saving\u2026"_s, false, true } },
            {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CredentialInspector inspector = inspect(c.line);
        EXPECT_EQ(inspector.places, c.places);
        // An empty kept list stands for "same as places", so such a case still checks the folded
        // form instead of being skipped.
        EXPECT_EQ(inspector.kept(), c.kept.isEmpty() ? c.places : c.kept);
    }
}

// Each row fixes the banner, buttons and busy flag for one status. The first button depends on the
// places too: with neither key nor item it becomes "Add value", even for an expired credential. A
// credential of the oauth kind ignores the expired status, shows its own banner and offers
// deletion alone.
TEST(CredentialInspectorTest, BannerAndActionsFollowTheStatus)
{
    // Must equal the key that inspect puts in the vault, or the cases using it would describe a
    // name without a value.
    const QString vault = u"OPENAI_API_KEY"_s;
    const QString item = u"kc-1"_s;
    const struct
    {
        const char *name;
        CredentialLine line;
        // No value means no banner at all. An unused credential has none, although an unnamed
        // vault value with the same status does show one.
        std::optional<Banner> banner;
        // "Delete" comes last in every row. Extra actions such as "Try again" go before "Replace
        // value", whereas "Save again" takes its place.
        QStringList buttons;
        bool busy;
    } cases[] = {
        { "expires in 3 days", entryLineOf(vault, std::nullopt, CredentialStatus::expiring(3)),
            Banner { Tone::warn, u"Expires in 3 days"_s,
                u"Replace its value before then, or agents using it can\u2019t sign in."_s },
            { u"Replace value"_s, u"Delete"_s }, false },
        { "ok in the vault", entryLineOf(vault, std::nullopt, CredentialStatus::ok), std::nullopt,
            { u"Replace value"_s, u"Delete"_s }, false },
        { "ok in the keyring only", entryLineOf(std::nullopt, item, CredentialStatus::ok),
            Banner { Tone::info, std::nullopt,
                u"Local agents use it from this computer\u2019s keyring; cloud agents can\u2019t."_s },
            { u"Replace value"_s, u"Delete"_s }, false },
        { "no value, no keyring item", entryLineOf(u"GONE"_s, std::nullopt, CredentialStatus::noValue),
            Banner { Tone::warn, std::nullopt,
                u"Agents using it can\u2019t sign in until it has a value. Add one with Add value."_s },
            { u"Add value"_s, u"Delete"_s }, false },
        { "no value, with a keyring item", entryLineOf(u"GONE"_s, item, CredentialStatus::noValue),
            Banner { Tone::warn, std::nullopt,
                u"Agents in the cloud can\u2019t sign in until it has a value there. Agents on this computer use the "
                u"one in its keyring."_s },
            { u"Add value"_s, u"Delete"_s }, false },
        { "expired", entryLineOf(vault, std::nullopt, CredentialStatus::expired),
            Banner { Tone::bad, u"It expired."_s, u"Agents using it can\u2019t sign in. Replace its value."_s },
            { u"Replace value"_s, u"Delete"_s }, false },
        { "save again", entryLineOf(std::nullopt, item, CredentialStatus::saveAgain),
            Banner { Tone::warn, std::nullopt,
                u"This computer\u2019s keyring can\u2019t give agents this value any more. Save it again to keep using "
                u"it here."_s },
            { u"Save again"_s, u"Delete"_s }, false },
        { "also save to vault", entryLineOf(std::nullopt, item, CredentialStatus::alsoSaveToVault),
            Banner { Tone::info, std::nullopt,
                u"Local agents use it from this computer\u2019s keyring; cloud agents can\u2019t until it\u2019s also "
                u"in the vault."_s },
            { u"Also save to vault"_s, u"Replace value"_s, u"Delete"_s }, false },
        { "saving", entryLineOf(std::nullopt, item, CredentialStatus::savingToVault),
            Banner { Tone::info, u"Saving\u2026"_s,
                u"Its value goes from this computer\u2019s keyring to Larkwell\u2019s vault, once. This computer keeps "
                u"its copy."_s },
            { u"Replace value"_s, u"Delete"_s }, true },
        { "copy failed without a text", entryLineOf(std::nullopt, item, CredentialStatus::vaultFailed),
            Banner { Tone::bad, u"It wasn\u2019t saved."_s, u"Try again in a moment."_s },
            { u"Try again"_s, u"Replace value"_s, u"Delete"_s }, false },
        { "copy failed with a text",
            [&] {
                CredentialLine line = entryLineOf(std::nullopt, item, CredentialStatus::vaultFailed);
                // A failure text replaces the general "Try again in a moment." advice; the
                // banner's heading and the buttons stay as they are in the case without a text.
                line.copyFailure = u"The vault is full."_s;
                return line;
            }(),
            Banner { Tone::bad, u"It wasn\u2019t saved."_s, u"The vault is full."_s },
            { u"Try again"_s, u"Replace value"_s, u"Delete"_s }, false },
        { "unused", entryLineOf(vault, item, CredentialStatus::delete_), std::nullopt,
            { u"Replace value"_s, u"Delete"_s }, false },
        { "nowhere, ok", entryLineOf(std::nullopt, std::nullopt, CredentialStatus::ok),
            Banner { Tone::info, std::nullopt,
                u"Local agents use it from this computer\u2019s keyring; cloud agents can\u2019t."_s },
            { u"Add value"_s, u"Delete"_s }, false },
        { "nowhere, expired", entryLineOf(std::nullopt, std::nullopt, CredentialStatus::expired),
            Banner { Tone::bad, u"It expired."_s, u"Agents using it can\u2019t sign in. Replace its value."_s },
            { u"Add value"_s, u"Delete"_s }, false },
        { "nowhere, unused", entryLineOf(std::nullopt, std::nullopt, CredentialStatus::delete_), std::nullopt,
            { u"Add value"_s, u"Delete"_s }, false },
        { "nowhere, expiring", entryLineOf(std::nullopt, std::nullopt, CredentialStatus::expiring(0)),
            Banner { Tone::warn, u"Expires today"_s,
                u"Replace its value before then, or agents using it can\u2019t sign in."_s },
            { u"Add value"_s, u"Delete"_s }, false },
        { "a connection's sign-in, expired",
            entryLineOf(vault, std::nullopt, CredentialStatus::expired, PlatformCredential::Kind::oauth),
            Banner { Tone::info, std::nullopt,
                u"Made by a connection\u2019s sign-in. Larkwell renews it; sign in again from Connections to change "
                u"it."_s },
            { u"Delete"_s }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CredentialInspector inspector = inspect(c.line);
        EXPECT_EQ(inspector.banner, c.banner);
        EXPECT_EQ(buttonWords(inspector), c.buttons);
        EXPECT_EQ(inspector.busy, c.busy);
        // These four checks hold whatever the status: deletion stays possible, and the title,
        // subtitle and empty-users text come from the credential, not from its state.
        EXPECT_TRUE(inspector.deletes);
        EXPECT_EQ(inspector.nobody, u"No profile uses it yet."_s);
        EXPECT_EQ(inspector.title, u"OpenAI key"_s);
        EXPECT_EQ(inspector.subtitle, u"For the coder"_s);
    }
}

// Agents come first, in the order of the recorded uses, followed by profiles that name the
// credential and are not already represented by one of those agents.
TEST(CredentialInspectorTest, UsersAreTheAgentsThenTheProfilesNoAgentStandsFor)
{
    // The third profile grants no credentials, so it must not appear among the users.
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"web","name":"Frontend","access":{"credentials":["c"]}})"),
        platformDocument(R"({"id":"docs","name":"Docs writer","access":{"credentials":["c"]}})"),
        platformDocument(R"({"id":"other","name":"Other"})"),
    };
    PlatformAgent coder;
    coder.id = u"ag-1"_s;
    coder.name = u"Coder"_s;
    // This link is what hides the "Frontend" profile: the agent using the credential already
    // stands for it.
    coder.profileID = u"web"_s;
    PlatformAgent orphan;
    orphan.id = u"ag-2"_s;
    orphan.name = u"Test runner"_s;
    orphan.profileID = u"deleted-profile"_s;

    CredentialLine line = entryLineOf(u"OPENAI_API_KEY"_s, std::nullopt);
    line.lastUsed = kInspectorNow.addSecs(-120);
    // The credential is copied out, changed and stored back as the subject, because changing the
    // copy alone would leave the line as it was.
    PlatformCredential credential = *line.credential();
    // Two uses by the same agent stay two rows, each with its own time or none. The offsets of 120
    // and 7200 seconds become "2 min ago" and "2 h ago". "ghost" matches no agent passed in, so
    // its id serves as the name and there is nothing to open.
    credential.usedBy = QList<PlatformCredentialUse> {
        { u"ag-1"_s, kInspectorNow.addSecs(-120) },
        { u"ag-1"_s, std::nullopt },
        { u"ag-2"_s, kInspectorNow.addSecs(-7200) },
        { u"ghost"_s, std::nullopt },
    };
    line.subject = credential;

    const CredentialInspector inspector = inspect(line, profiles, { coder, orphan });

    const QList<User> expected {
        { u"Coder"_s, u"type-web"_s, u"2 min ago"_s, Opens::agent(u"ag-1"_s) },
        { u"Coder"_s, u"type-web"_s, std::nullopt, Opens::agent(u"ag-1"_s) },
        // Its profile is not among the documents: the icon comes from the agent's name.
        { u"Test runner"_s, u"type-qa"_s, u"2 h ago"_s, Opens::agent(u"ag-2"_s) },
        { u"ghost"_s, u"type-custom"_s, std::nullopt, std::nullopt },
        // "Frontend" is shown through its agent.
        { u"Docs writer"_s, u"type-writer"_s, std::nullopt, Opens::profile(u"docs"_s) },
    };
    EXPECT_EQ(inspector.users, expected);
    EXPECT_EQ(inspector.lastUsed, u"Used 2 min ago"_s);
}

// The use has the id "web", which is also a profile's id, but no agent is passed. Matching ids
// must not make the use stand for the profile, so both rows appear, and just the profile row can
// be opened.
TEST(CredentialInspectorTest, AnUnknownAgentLeavesEveryProfileUser)
{
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"web","name":"Frontend","access":{"credentials":["c"]}})"),
    };
    CredentialLine line = entryLineOf(u"OPENAI_API_KEY"_s, std::nullopt);
    PlatformCredential credential = *line.credential();
    credential.usedBy = QList<PlatformCredentialUse> { { u"web"_s, std::nullopt } };
    line.subject = credential;

    const QList<User> expected {
        { u"web"_s, u"type-web"_s, std::nullopt, std::nullopt },
        { u"Frontend"_s, u"type-web"_s, std::nullopt, Opens::profile(u"web"_s) },
    };
    EXPECT_EQ(inspect(line, profiles).users, expected);
    // Neither the line nor its single use has a time, so there is no last-use text at all instead
    // of an empty one.
    EXPECT_EQ(inspect(line).lastUsed, std::nullopt);
}

TEST(CredentialInspectorTest, MetaAndOpenWords)
{
    const struct
    {
        // Both an empty provider and "other" leave the kind on its own, without a dangling
        // separator.
        QString provider;
        QString meta;
    } cases[] = {
        { u"openai"_s, u"API key \u00b7 OpenAI"_s },
        { u"mistral"_s, u"API key \u00b7 Mistral"_s },
        { QString(), u"API key"_s },
        { u"other"_s, u"API key"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.provider.toStdString());
        CredentialLine line = entryLineOf(u"OPENAI_API_KEY"_s, std::nullopt);
        PlatformCredential credential = *line.credential();
        credential.provider = c.provider;
        line.subject = credential;
        EXPECT_EQ(inspect(line).meta(), c.meta);
    }
    // Opening a profile names the section it leads to, while opening an agent needs just the name.
    // The id inside the target does not show up in the text.
    EXPECT_EQ(CredentialInspector::openWords(Opens::profile(u"web"_s), u"Frontend"_s),
        u"Open Frontend at 04 \u00b7 Access"_s);
    EXPECT_EQ(CredentialInspector::openWords(Opens::agent(u"ag-1"_s), u"Coder"_s), u"Open Coder"_s);

    // The words are checked apart from any status, with the remove button last because it is not
    // one of the actions.
    const QStringList words { CredentialInspector::words(Action::replaceValue),
        CredentialInspector::words(Action::addValue), CredentialInspector::words(Action::saveAgain),
        CredentialInspector::words(Action::alsoSaveToVault), CredentialInspector::words(Action::tryAgain),
        PanelButton::remove().words() };
    EXPECT_EQ(words,
        (QStringList { u"Replace value"_s, u"Add value"_s, u"Save again"_s, u"Also save to vault"_s, u"Try again"_s,
            u"Delete"_s }));
    // The destructive mark belongs to the remove button, checked in the first test; an ordinary
    // action must not carry it.
    EXPECT_FALSE(PanelButton::action(Action::tryAgain).destructive());
}

} // namespace
