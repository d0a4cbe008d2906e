/*
 * Decodes an agent's settings answer and the record of software installed on its machine. The
 * overrides object is the one required member: without it there are no settings, while any other
 * member that is missing or mistyped falls back to its default. machine() turns the installed
 * record into a document, and ancestors() puts that document, if there is one, ahead of the
 * profile chain.
 */
#include "Platform/PlatformAgentSettings.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Goes from raw bytes through JSONValue, so a test can supply any JSON value as the root, not just
// an object.
std::optional<PlatformAgentSettings> readSettings(const QByteArray &json)
{
    return PlatformAgentSettings::fromJSON(JSONValue::fromJSON(json));
}

TEST(PlatformAgentSettingsTest, OnlyEmptyOverridesGiveEveryDefault)
{
    const std::optional<PlatformAgentSettings> settings = readSettings(R"({"overrides":{}})");

    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->overrides, PlatformDocument());
    EXPECT_EQ(settings->revision, 0);
    EXPECT_TRUE(settings->chain.isEmpty());
    EXPECT_EQ(settings->installed, std::nullopt);
    EXPECT_EQ(settings->effective, std::nullopt);
    EXPECT_EQ(settings->problem, std::nullopt);
    EXPECT_TRUE(settings->unsupported.isEmpty());
    EXPECT_FALSE(settings->restartToApply);
    EXPECT_TRUE(settings->ancestors().isEmpty());
}

TEST(PlatformAgentSettingsTest, AnswersWithoutAnOverridesObjectMakeNoSettings)
{
    // Null and an array don't count as an empty overrides object, and neither does a valid object
    // wrapped in an array. A good revision beside a null overrides doesn't rescue the answer.
    for (const QByteArray &json :
        { QByteArray(R"({})"), QByteArray(R"({"overrides":[]})"), QByteArray(R"({"overrides":null,"revision":2})"),
            QByteArray(R"([{"overrides":{}}])"), QByteArray(R"("overrides")") }) {
        SCOPED_TRACE(json.toStdString());
        EXPECT_EQ(readSettings(json), std::nullopt);
    }
    EXPECT_EQ(PlatformAgentSettings::fromJSON(std::nullopt), std::nullopt);
}

TEST(PlatformAgentSettingsTest, ReadsEveryMemberOfAFullAnswer)
{
    // Two lists hold entries that can't be used. The profile loses its bare "base" text and keeps
    // two of three documents; unsupported keeps the two entries with a text field and drops the
    // other three.
    const std::optional<PlatformAgentSettings> settings = readSettings(R"({
        "overrides": {"instructions": {"system": "Be brief"}, "runtime": {"type": "codex", "version": "1.0"}},
        "revision": 12,
        "profile": [{"id": "team"}, "base", {"id": "base"}],
        "installed": {"apt": ["git"]},
        "effective": {"id": "effective"},
        "problem": {"code": "credential_missing", "detail": "x"},
        "unsupported": [{"field": "network", "reason": "not here"}, {"field": "mcps"}, {"reason": "no field"}, "x", {"field": 3}],
        "restartToApply": true,
        "other": 1
    })");

    ASSERT_TRUE(settings);
    // Kept exactly as sent, the runtime's version included.
    EXPECT_EQ(settings->overrides,
        platformDocument(R"({"instructions":{"system":"Be brief"},"runtime":{"type":"codex","version":"1.0"}})"));
    EXPECT_EQ(settings->revision, 12);
    EXPECT_EQ(
        settings->chain, (QList<PlatformDocument> { platformDocument(R"({"id":"team"})"), platformDocument(R"({"id":"base"})") }));
    ASSERT_TRUE(settings->installed);
    // The answer gives the installed record no id; "machine" is supplied when it is turned into a
    // document.
    EXPECT_EQ(settings->installed->id(), u"machine"_s);
    EXPECT_EQ(settings->effective, platformDocument(R"({"id":"effective"})"));
    EXPECT_EQ(settings->problem, u"credential_missing"_s);
    // A missing reason is no ground for dropping an entry. It becomes an empty string, whereas a
    // missing or non-text field removes the entry.
    EXPECT_EQ(settings->unsupported,
        (QList<PlatformUnsupportedSetting> { { u"network"_s, u"not here"_s }, { u"mcps"_s, QString() } }));
    EXPECT_TRUE(settings->restartToApply);

    // Three layers result: the machine first, then the two profile documents in the order they
    // were sent. The effective document is not among them.
    const QList<PlatformDocument> ancestors = settings->ancestors();
    ASSERT_EQ(ancestors.size(), 3);
    EXPECT_EQ(ancestors[0], *settings->installed);
    EXPECT_EQ(ancestors[1].id(), u"team"_s);
    EXPECT_EQ(ancestors[2].id(), u"base"_s);
}

TEST(PlatformAgentSettingsTest, MistypedMembersTakeTheirDefaults)
{
    // A case holds just the text of one member, which the loop splices into an otherwise valid
    // answer.
    struct Case
    {
        const char *name;
        QByteArray members;
    };
    // Nothing is converted to fit: the text "7" is no revision, 7.5 isn't rounded, 1e300 isn't
    // clamped, and neither "true" nor 1 counts as a boolean.
    const QList<Case> cases {
        { "revision as digits", R"("revision":"7")" },
        { "revision with a fraction", R"("revision":7.5)" },
        { "revision beyond the exact range", R"("revision":1e300)" },
        { "profile as an object", R"("profile":{"id":"base"})" },
        { "installed as an array", R"("installed":[{"apt":["git"]}])" },
        { "effective as text", R"("effective":"all")" },
        { "problem as text", R"("problem":"broken")" },
        { "problem as an empty object", R"("problem":{})" },
        { "problem whose code is a number", R"("problem":{"code":5})" },
        { "unsupported as an object", R"("unsupported":{"field":"x"})" },
        { "restartToApply as text", R"("restartToApply":"true")" },
        { "restartToApply as a number", R"("restartToApply":1)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case becomes {"overrides":{"a":1},"revision":"7"}. Non-empty overrides show
        // that one bad member leaves the rest of the answer intact.
        const std::optional<PlatformAgentSettings> settings = readSettings(R"({"overrides":{"a":1},)" + c.members + '}');
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->overrides, platformDocument(R"({"a":1})"));
        EXPECT_EQ(settings->revision, 0);
        EXPECT_TRUE(settings->chain.isEmpty());
        EXPECT_EQ(settings->installed, std::nullopt);
        EXPECT_EQ(settings->effective, std::nullopt);
        EXPECT_EQ(settings->problem, std::nullopt);
        EXPECT_TRUE(settings->unsupported.isEmpty());
        EXPECT_FALSE(settings->restartToApply);
    }
}

TEST(PlatformAgentSettingsTest, MachineKeepsOnlyPackagesWrittenExactly)
{
    const std::optional<PlatformDocument> machine = PlatformAgentSettings::machine(JSONValue::fromJSON(R"({
        "apt": ["ripgrep", " ripgrep", "-ripgrep", "", 5, "jq\t", "fd\u00a0", "tree\n", "git"],
        "npm": ["@scope/tool"],
        "uv": [],
        "languages": ["python@3.12"]
    })")
                                                                                       .object());

    ASSERT_TRUE(machine);
    // The empty uv list leaves no key behind, and languages isn't carried over at all.
    EXPECT_EQ(*machine, platformDocument(R"({"id":"machine","name":"its machine",
        "software":{"apt":["ripgrep","git"],"npm":["@scope/tool"]}})"));
}

TEST(PlatformAgentSettingsTest, MachineWithNothingKeptIsNone)
{
    // No document is made when nothing survives, whether the lists are absent, mistyped or filled
    // with refused entries. Callers thus never get a machine layer without software.
    for (const QByteArray &json :
        { QByteArray(R"({})"), QByteArray(R"({"languages":["python@3.12"],"allow":["x.com"]})"),
            QByteArray(R"({"apt":[" git","-git",""],"npm":"left-pad","uv":[1,true]})") }) {
        SCOPED_TRACE(json.toStdString());
        EXPECT_EQ(PlatformAgentSettings::machine(JSONValue::fromJSON(json).object()), std::nullopt);
    }
    EXPECT_EQ(PlatformAgentSettings::machine(std::nullopt), std::nullopt);

    // The installed object is present but its one package has a leading space, so the result is
    // the same as if the member were missing.
    const std::optional<PlatformAgentSettings> settings
        = readSettings(R"({"overrides":{},"installed":{"apt":[" git"]},"profile":[{"id":"base"}]})");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->installed, std::nullopt);
    // Without a machine layer the chain alone is inherited.
    EXPECT_EQ(settings->ancestors(), settings->chain);
}

} // namespace
