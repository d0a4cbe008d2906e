/*
 * Checks the network setting of a profile, from the addresses a person types to the sentences
 * shown about them. Typed text is cleaned first and then checked as a host name, with IP addresses
 * and internal names refused. The egress choice and the allowed names are read through a draft's
 * own document and then its parents, nearest first, while edits change only the draft's own
 * document. Labels, summaries and captions are worded from that combined state.
 */
#include "Profiles/NetworkSetting.h"

#include "Platform/PlatformDocument.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/NetworkEgress.h"
#include "Profiles/ProfileDraft.h"
#include "Support/JSONValue.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using NetworkSetting::Label;

// The order of the texts is kept and carries meaning: the first is the nearest parent, and its
// value wins over those after it.
QList<PlatformDocument> egressParents(const QList<QByteArray> &texts)
{
    QList<PlatformDocument> parents;
    for (const QByteArray &text : texts)
        parents.append(test::platformDocument(text));
    return parents;
}

// The first text becomes the document that edits write to; without parents, only built-in defaults
// stand behind it.
ProfileDraft egressDraft(const QByteArray &own, const QList<QByteArray> &parents = {})
{
    return ProfileDraft(test::platformDocument(own), egressParents(parents));
}

// The check on dropped rows records a failure and carries on, so a caller still gets the full list
// to compare. Use it only for drafts whose rows should all be in force.
QStringList rowEntries(const ProfileDraft &draft)
{
    QStringList entries;
    for (const auto &row : NetworkSetting::networkRows(draft)) {
        EXPECT_FALSE(row.dropped);
        entries.append(row.entry);
    }
    return entries;
}

TEST(NetworkEgressTest, RawTextsAreExactAndCaseSensitive)
{
    // Reading accepts the exact word and nothing around it. A capital letter or a final line feed
    // gives no value, and no nearest guess is made.
    EXPECT_EQ(NetworkEgressText::fromRaw(u"open"_s), NetworkEgress::open);
    EXPECT_EQ(NetworkEgressText::fromRaw(u"allowlist"_s), NetworkEgress::allowlist);
    EXPECT_EQ(NetworkEgressText::fromRaw(u"Allowlist"_s), std::nullopt);
    EXPECT_EQ(NetworkEgressText::fromRaw(u"open\n"_s), std::nullopt);
    EXPECT_EQ(NetworkEgressText::raw(NetworkEgress::allowlist), u"allowlist"_s);
    EXPECT_EQ(NetworkEgressText::raw(NetworkEgress::open), u"open"_s);
}

TEST(NetworkSettingTest, AddressCleansAndChecksTheWholeName)
{
    // A label of a host name may have 63 characters and a whole name 253, so the cases below sit
    // on both sides of each limit.
    const QString label63(63, u'a');
    const QString label64(64, u'a');
    // Four 62-letter labels and a one-letter one: 4 * 63 + 1 = 253 characters.
    const QString long253 = QString(62, u'a') + u'.' + QString(62, u'b') + u'.' + QString(62, u'c') + u'.'
        + QString(62, u'd') + u".e"_s;
    // Checks the test's own arithmetic first; a miscounted name would leave the length limit
    // untested.
    ASSERT_EQ(long253.size(), 253);
    // The extra letter makes the first label 63 characters long, which is still allowed, so only
    // the total length of 254 can cause the refusal.
    const QString long254 = u'x' + long253;

    const struct
    {
        QString typed;
        std::optional<QString> expected;
    } cases[] = {
        { u"  Host.EXAMPLE. "_s, u"host.example"_s },
        { u"*.host.example"_s, u"*.host.example"_s },
        { u"a-b.example"_s, u"a-b.example"_s },
        { label63 + u".example"_s, label63 + u".example"_s },
        { long253, long253 },
        // Trimming is part of cleaning, so a pasted line's own line feed does not count.
        { u"host.example\n"_s, u"host.example"_s },
        { u"internalsite.example"_s, u"internalsite.example"_s },
        { u"notlocal.example"_s, u"notlocal.example"_s },
        { u"10.0.0"_s, u"10.0.0"_s },
        { u"*.example"_s, std::nullopt },
        { u"localhost"_s, std::nullopt },
        { u"example"_s, std::nullopt },
        { u"exa_mple.example"_s, std::nullopt },
        { u"-a.example"_s, std::nullopt },
        { u"a-.example"_s, std::nullopt },
        { label64 + u".example"_s, std::nullopt },
        { long254, std::nullopt },
        { u""_s, std::nullopt },
        { u"   "_s, std::nullopt },
        { u"."_s, std::nullopt },
        { u"a..example"_s, std::nullopt },
        { u"**.a.example"_s, std::nullopt },
        { u"a.*.example"_s, std::nullopt },
        // A line break inside is not trimmed away and must not split the check in two.
        { u"a.example\nb.example"_s, std::nullopt },
        { u"a.example\n.bad name"_s, std::nullopt },
        { u"héllo.example"_s, std::nullopt },
        { u"10.0.0.1"_s, std::nullopt },
        { u"host.example:443"_s, std::nullopt },
        { u"::1"_s, std::nullopt },
        { u"db.internal"_s, std::nullopt },
        { u"app.flycast"_s, std::nullopt },
        { u"printer.local"_s, std::nullopt },
        { u"x.home.arpa"_s, std::nullopt },
        { u"site.onion"_s, std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkSetting::address(c.typed), c.expected) << c.typed.toStdString();
}

TEST(NetworkSettingTest, NameFormMatchesTheWholeTextOnly)
{
    // This check takes the text as it is, without cleaning. That is why "Host.example" fails here
    // although the full address check, which lowers the case first, accepts such a name.
    EXPECT_TRUE(NetworkSetting::hasNameForm(u"host.example"));
    // A "$" check would let each of these through.
    EXPECT_FALSE(NetworkSetting::hasNameForm(u"host.example\n"));
    EXPECT_FALSE(NetworkSetting::hasNameForm(u"host.example\r\n"));
    EXPECT_FALSE(NetworkSetting::hasNameForm(u"x host.example"));
    EXPECT_FALSE(NetworkSetting::hasNameForm(u"host.example x"));
    EXPECT_FALSE(NetworkSetting::hasNameForm(u"Host.example"));
}

TEST(NetworkSettingTest, CleaningAndTheIpAndInternalTests)
{
    // White space has to go before the final dot: in this text the dot is last only once the line
    // feed is removed.
    EXPECT_EQ(NetworkSetting::cleaned(u"\t Host.EXAMPLE.\n"_s), u"host.example"_s);
    // Only one final dot is removed, so a doubled one leaves a dot behind.
    EXPECT_EQ(NetworkSetting::cleaned(u"a.example.."_s), u"a.example."_s);

    // Text counts as an IP address when it has exactly four parts made of digits, or when it holds
    // a colon, which covers both "fe80::1" and a name with a port. An empty part, a letter or a
    // fifth part makes it an ordinary name. The internal test accepts an ending such as
    // "home.arpa" alone or after a dot, so "notonion" and "local.example" are not internal.
    const struct
    {
        QString text;
        bool ip;
        bool internal;
    } cases[] = {
        { u"10.0.0.1"_s, true, false },
        { u"10.0.0"_s, false, false },
        { u"1.2.3.4.5"_s, false, false },
        { u"1..3.4"_s, false, false },
        { u"1.2.3.a"_s, false, false },
        { u"a.example:8080"_s, true, false },
        { u"fe80::1"_s, true, false },
        { u"localhost"_s, false, true },
        { u"home.arpa"_s, false, true },
        { u"a.b.onion"_s, false, true },
        { u"notonion"_s, false, false },
        { u"local.example"_s, false, false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NetworkSetting::isIP(c.text), c.ip) << c.text.toStdString();
        EXPECT_EQ(NetworkSetting::isInternal(c.text), c.internal) << c.text.toStdString();
    }
}

TEST(NetworkSettingTest, RefusalSentences)
{
    // The IP sentence is tried first, then the internal one, and the plain one is left for
    // everything else, including empty text.
    const QString ip = u"Not an address. IP addresses aren’t supported, only names."_s;
    const QString internal = u"Not an address. Larkwell’s own internal names can’t be added."_s;
    const QString plain = u"Not an address"_s;
    // The typed text is cleaned before a sentence is chosen, so " 10.0.0.1. " is still seen as an
    // IP address and "DB.Internal" as an internal name.
    const struct
    {
        QString typed;
        QString sentence;
    } cases[] = {
        { u"10.0.0.1"_s, ip },
        { u" 10.0.0.1. "_s, ip },
        { u"host.example:443"_s, ip },
        { u"::1"_s, ip },
        // An address with a port on an internal name still names the port first.
        { u"db.internal:80"_s, ip },
        { u"DB.Internal"_s, internal },
        { u"site.onion"_s, internal },
        { u"exa_mple.example"_s, plain },
        { u""_s, plain },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkSetting::refusal(c.typed), c.sentence) << c.typed.toStdString();
}

TEST(NetworkSettingTest, AddressesSplitPastedText)
{
    using NetworkSetting::Addresses;
    const struct
    {
        QString text;
        Addresses expected;
    } cases[] = {
        { u"a.example, b.example\nA.example bad"_s, Addresses { { u"a.example"_s, u"b.example"_s }, u"bad"_s } },
        { u"x, y.example, 1.2.3.4"_s, Addresses { { u"y.example"_s }, u"x"_s } },
        { u" , ,, \n\t"_s, Addresses {} },
        { u""_s, Addresses {} },
        // The refused piece is kept as typed, not cleaned.
        { u"Bad_Name. ok.example"_s, Addresses { { u"ok.example"_s }, u"Bad_Name."_s } },
        { u"a.example\r\nb.example.\r\n"_s, Addresses { { u"a.example"_s, u"b.example"_s }, std::nullopt } },
        // White space beyond ASCII separates names too.
        { u"a.example\u00A0b.example\u2028c.example\u3000d.example"_s,
            Addresses { { u"a.example"_s, u"b.example"_s, u"c.example"_s, u"d.example"_s }, std::nullopt } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkSetting::addresses(c.text), c.expected) << c.text.toStdString();
}

TEST(NetworkSettingTest, EgressReadsThroughTheChain)
{
    // The nearest document with an egress value decides, so an own "open" beats a parent's
    // "allowlist", and a parent beats a grandparent. A word in the wrong case or a value that
    // isn't text does not count, and with nothing else in the chain the result is open.
    const struct
    {
        QByteArray own;
        QList<QByteArray> parents;
        NetworkEgress expected;
    } cases[] = {
        { R"({"id":"c"})", {}, NetworkEgress::open },
        { R"({"id":"c","software":{"egress":"allowlist"}})", {}, NetworkEgress::allowlist },
        { R"({"id":"c","software":{"egress":"Allowlist"}})", {}, NetworkEgress::open },
        { R"({"id":"c","software":{"egress":true}})", {}, NetworkEgress::open },
        { R"({"id":"c"})", { R"({"id":"p","software":{"egress":"allowlist"}})" }, NetworkEgress::allowlist },
        { R"({"id":"c"})", { R"({"id":"p"})", R"({"id":"g","software":{"egress":"allowlist"}})" },
            NetworkEgress::allowlist },
        { R"({"id":"c","software":{"egress":"open"}})", { R"({"id":"p","software":{"egress":"allowlist"}})" },
            NetworkEgress::open },
        { R"({"id":"c"})", { R"({"id":"p","software":{"egress":"open"}})", R"({"id":"g","software":{"egress":"allowlist"}})" },
            NetworkEgress::open },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkSetting::egress(egressDraft(c.own, c.parents)), c.expected) << c.own.toStdString();
}

TEST(NetworkSettingTest, SetEgressKeepsOnlyADifference)
{
    // Reading this path from the draft's own document shows what is stored there, whereas the
    // egress call shows the value after inheritance. The test needs both to tell a stored choice
    // from an inherited one.
    const PlatformDocument::Path path = NetworkSetting::egressPath();
    ASSERT_EQ(path, (QStringList { u"software"_s, u"egress"_s }));

    // The parent limits access, so choosing open is a difference and gets stored. Going back to
    // the parent's choice removes the own value, and the draft inherits again.
    ProfileDraft limitedParent = egressDraft(R"({"id":"c"})", { R"({"id":"p","software":{"egress":"allowlist"}})" });
    NetworkSetting::setEgress(limitedParent, NetworkEgress::open);
    EXPECT_EQ(limitedParent.document.value(path), JSONValue(u"open"_s));
    EXPECT_EQ(NetworkSetting::egress(limitedParent), NetworkEgress::open);
    NetworkSetting::setEgress(limitedParent, NetworkEgress::allowlist);
    EXPECT_EQ(limitedParent.document.value(path), std::nullopt);

    // Without a parent the default is open, so here it is the open choice that clears the stored
    // value and the limited one that is kept.
    ProfileDraft alone = egressDraft(R"({"id":"c","software":{"egress":"allowlist"}})");
    NetworkSetting::setEgress(alone, NetworkEgress::open);
    EXPECT_EQ(alone.document.value(path), std::nullopt);
    NetworkSetting::setEgress(alone, NetworkEgress::allowlist);
    EXPECT_EQ(alone.document.value(path), JSONValue(u"allowlist"_s));
    EXPECT_EQ(NetworkSetting::egress(alone), NetworkEgress::allowlist);
}

TEST(NetworkSettingTest, RowsAddRemoveResetAndSummary)
{
    // An entry starting with "-" takes away an inherited name. The parent gives kept and gone, the
    // draft removes gone and adds own, so two rows remain with the inherited one first.
    ProfileDraft draft = egressDraft(R"({"id":"c","extends":"p","software":{"allow":["own.example","-gone.example"]}})",
        { R"({"id":"p","name":"Base","software":{"egress":"allowlist","allow":["kept.example","gone.example"]}})" });
    EXPECT_EQ(rowEntries(draft), (QStringList { u"kept.example"_s, u"own.example"_s }));
    EXPECT_EQ(NetworkSetting::networkSummary(draft), u"2 addresses only"_s);

    // One call adds a name of the draft's own and the other hides a name that comes from the
    // parent. The parent itself keeps its list, as the reset below shows.
    NetworkSetting::addAddress(draft, u"new.example"_s);
    NetworkSetting::removeAddress(draft, u"kept.example"_s);
    EXPECT_EQ(rowEntries(draft), (QStringList { u"own.example"_s, u"new.example"_s }));

    // An own name simply goes away, which leaves "new.example" alone and the singular wording.
    NetworkSetting::removeAddress(draft, u"own.example"_s);
    EXPECT_EQ(NetworkSetting::networkSummary(draft), u"1 address only"_s);

    // Once access is open the summary no longer counts names, even though an added one is still in
    // the draft.
    NetworkSetting::setEgress(draft, NetworkEgress::open);
    EXPECT_EQ(NetworkSetting::networkSummary(draft), u"open internet"_s);

    // Reset clears the egress choice and the allow entries together. Nothing else was under
    // "software", so that object goes too, while "extends" stays. Both names from the parent then
    // return, including the one the draft had taken away.
    NetworkSetting::resetNetwork(draft);
    EXPECT_EQ(draft.document.value({ u"software"_s }), std::nullopt);
    EXPECT_EQ(draft.document.value({ u"extends"_s }), JSONValue(u"p"_s));
    EXPECT_EQ(NetworkSetting::egress(draft), NetworkEgress::allowlist);
    EXPECT_EQ(rowEntries(draft), (QStringList { u"kept.example"_s, u"gone.example"_s }));

    // A limit with no names is not the same as no limit, so the summary states zero.
    const ProfileDraft empty = egressDraft(R"({"id":"c","software":{"egress":"allowlist"}})");
    EXPECT_EQ(NetworkSetting::networkSummary(empty), u"0 addresses only"_s);
}

TEST(NetworkSettingTest, ResetKeepsTheOtherSoftwareLists)
{
    // The "apt" list belongs to another setting, so the "software" object must stay and lose only
    // its egress and allow values.
    ProfileDraft draft = egressDraft(R"({"id":"c","software":{"egress":"open","allow":["a.example"],"apt":["git"]}})");
    NetworkSetting::resetNetwork(draft);
    EXPECT_EQ(draft.document.value({ u"software"_s }), JSONValue::fromJSON(R"({"apt":["git"]})"));
}

TEST(NetworkSettingTest, AgentLabel)
{
    // This id and name together mark the machine layer, which is passed over when a label names
    // where the setting comes from.
    const QByteArray machine = R"({"id":"machine","name":"its machine"})";
    const QByteArray profile = R"({"id":"team","name":"Team","software":{"egress":"allowlist"}})";
    // This profile has no name, so a label pointing to it has to use the id "team".
    const QByteArray openProfile = R"({"id":"team","software":{"egress":"open"}})";
    // A label appears only when an agent is edited and a layer other than the machine stands
    // behind it. Purely added names are counted; an own egress choice or a removal such as
    // "-c.example" makes it a plain change. When the inherited egress is open, the draft's added
    // name does not count as a change, so the label still names the parent.
    const struct
    {
        QByteArray own;
        QList<QByteArray> parents;
        ProfileEditorMode mode;
        std::optional<Label> expected;
    } cases[] = {
        { R"({"id":"a","software":{"egress":"open"}})", { machine, profile }, ProfileEditorMode::profile, std::nullopt },
        { R"({"id":"a","software":{"egress":"open"}})", { machine }, ProfileEditorMode::agent, std::nullopt },
        { R"({"id":"a","software":{"egress":"allowlist"}})", { machine, profile }, ProfileEditorMode::agent,
            Label { Label::Changed {} } },
        { R"({"id":"a","software":{"allow":["a.example","b.example"]}})", { machine, profile }, ProfileEditorMode::agent,
            Label { Label::AddedHere { 2 } } },
        { R"({"id":"a","software":{"allow":["a.example","-c.example"]}})", { machine, profile }, ProfileEditorMode::agent,
            Label { Label::Changed {} } },
        { R"({"id":"a"})", { machine, profile }, ProfileEditorMode::agent, Label { Label::From { u"Team"_s } } },
        { R"({"id":"a","software":{"allow":["a.example"]}})", { machine, openProfile }, ProfileEditorMode::agent,
            Label { Label::From { u"team"_s } } },
        // A machine layer is skipped only when both its id and its name say so.
        { R"({"id":"a"})", { R"({"id":"machine","name":"Workshop"})", profile }, ProfileEditorMode::agent,
            Label { Label::From { u"Workshop"_s } } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkSetting::label(egressDraft(c.own, c.parents), c.mode), c.expected) << c.own.toStdString();
}

TEST(NetworkSettingTest, LabelWords)
{
    // Only the two kinds of change begin with a dot; the source label reads on without one.
    EXPECT_EQ((Label { Label::From { u"Team"_s } }).words(), u"from Team"_s);
    EXPECT_EQ((Label { Label::AddedHere { 1 } }).words(), u"· 1 address added here"_s);
    EXPECT_EQ((Label { Label::AddedHere { 2 } }).words(), u"· 2 addresses added here"_s);
    EXPECT_EQ((Label { Label::Changed {} }).words(), u"· changed here"_s);
    EXPECT_FALSE((Label { Label::From { u"Team"_s } }).isChange());
    EXPECT_TRUE((Label { Label::AddedHere { 1 } }).isChange());
    EXPECT_TRUE((Label { Label::Changed {} }).isChange());
    // Labels of the same kind are equal only if their contents match, which the label cases above
    // rely on to check the count.
    EXPECT_NE((Label { Label::AddedHere { 1 } }), (Label { Label::AddedHere { 2 } }));
}

TEST(NetworkSettingTest, HostsAddedForYou)
{
    const auto groups = NetworkSetting::addedForYou(std::nullopt);
    // The test must stop here on a wrong size, since groups are reached by index up to 5 below.
    ASSERT_EQ(groups.size(), 6);
    QStringList names;
    for (const auto &group : groups)
        names.append(group.name);
    EXPECT_EQ(names, (QStringList { u"npm"_s, u"GitHub"_s, u"Ubuntu packages"_s, u"Your AI provider"_s,
                         u"Your connections’ servers"_s, u"Larkwell’s file store"_s }));
    // The first three groups list fixed hosts. The other three are shown by name only, so their
    // host lists must stay empty.
    EXPECT_EQ(groups[0].hosts.size(), 1);
    EXPECT_EQ(groups[1].hosts.size(), 3);
    EXPECT_EQ(groups[2].hosts.size(), 3);
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(groups[i].hosts.isEmpty());
    // Every listed host must itself pass the check a person's entry goes through.
    for (const auto &group : groups)
        for (const QString &host : group.hosts)
            EXPECT_EQ(NetworkSetting::address(host), host);

    // The runtime changes the name of the provider group, which is at index 3 in the order checked
    // above. Known runtimes get a display name, while an unknown one such as "gemini" appears as
    // its id.
    const struct
    {
        std::optional<QString> runtime;
        QString provider;
    } cases[] = {
        { u"claude-code"_s, u"Claude Code’s AI provider"_s },
        { u"codex"_s, u"Codex’s AI provider"_s },
        { u"opencode"_s, u"OpenCode’s AI provider"_s },
        { u"gemini"_s, u"gemini’s AI provider"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkSetting::addedForYou(c.runtime)[3].name, c.provider);
}

TEST(NetworkSettingTest, SentencesOfTheSection)
{
    // For an agent the count is ignored: 3 is passed and does not appear in the caption.
    EXPECT_EQ(NetworkSetting::saveCaption(ProfileEditorMode::agent, 3), u"Save · applies at its next restart"_s);
    EXPECT_EQ(NetworkSetting::saveCaption(ProfileEditorMode::profile, 0), u"Save"_s);
    // A negative count is treated like zero and gives the bare caption, so no odd number can reach
    // the reader.
    EXPECT_EQ(NetworkSetting::saveCaption(ProfileEditorMode::profile, -1), u"Save"_s);
    // One agent needs "its next start" and several need "their", so the pronoun changes with the
    // count as well as the noun.
    EXPECT_EQ(NetworkSetting::saveCaption(ProfileEditorMode::profile, 1), u"Save · applies to 1 agent at its next start"_s);
    EXPECT_EQ(NetworkSetting::saveCaption(ProfileEditorMode::profile, 4),
        u"Save · applies to 4 agents at their next start"_s);

    EXPECT_EQ(NetworkSetting::explanation(ProfileEditorMode::agent),
        u"Open is how agents work on your own computer. Limit it if this agent should only reach certain sites."_s);
    EXPECT_EQ(NetworkSetting::explanation(ProfileEditorMode::profile),
        u"Open is how agents work on your own computer. Limit it if this profile should only reach certain sites."_s);
    EXPECT_EQ(NetworkSetting::fromTooltip(u"Team"_s), u"From Team"_s);
    // The time limit is stated for both choices, and the address limit only when access is
    // limited.
    EXPECT_EQ(NetworkSetting::limits(NetworkEgress::allowlist),
        u"They reach only the addresses under Network, and have 5 minutes in all."_s);
    EXPECT_EQ(NetworkSetting::limits(NetworkEgress::open), u"They have 5 minutes in all."_s);

    // The parts are joined with nothing between them, so each must carry its own spaces and
    // punctuation. The size is checked first because one part is then read by index.
    const QStringList hint = NetworkSetting::Words::hintParts();
    ASSERT_EQ(hint.size(), 5);
    EXPECT_EQ(hint.join(QString()),
        u"A name covers that name only. Start it with *. to include its subdomains, like *.example.com. Names only, no IP addresses."_s);
    // The example name in the hint must be one the address check accepts unchanged, or the hint
    // would teach a form that gets refused.
    EXPECT_EQ(NetworkSetting::address(hint[3]), hint[3]);
    // "nope" has a single label and is neither an IP address nor internal, so it reaches the plain
    // sentence, which must match the shared wording.
    EXPECT_EQ(NetworkSetting::Words::notAnAddress(), NetworkSetting::refusal(u"nope"_s));
    EXPECT_EQ(NetworkSetting::Words::placeholder(), u"Add an address…"_s);
    EXPECT_EQ(NetworkSetting::Words::alwaysBlocked(), u"Larkwell’s own internal addresses are always blocked."_s);
}

} // namespace
} // namespace quenby
