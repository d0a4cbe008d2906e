/*
 * Pins down the wording users see for cloud failure codes. A CloudFailure carries a code and an
 * optional detail; its text is the sentence CloudWords finds for the code, followed by the detail
 * on a new line when there is one. Codes that are unknown or have no sentence here fall back to
 * one default sentence. Some sentences contain addresses held in shared state that can be replaced
 * at run time, so the fixture that changes them has to put them back. The remaining tests check
 * the whole vocabulary for uniqueness, code format, shared wording and terms from another
 * platform.
 */
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Expected texts are written out here rather than taken from CloudWords, so a change of wording
// there makes a test fail. These few are named because several cases build on them.
const QString signInSentence = u"Sign in to Larkwell to use your agents."_s;
// Ends in a colon because the detail, a list of agent names, follows on the next line.
const QString breaksAgentsSentence
    = u"This change would leave these agents unable to start, so it wasn't saved. Change it or their own settings first:"_s;
const QString cloudUnreachableSentence
    = u"Larkwell’s cloud could not be reached. Check your connection and try again."_s;
// The fallback text, compared with CloudWords::defaultSentence() below so that the two cannot
// drift apart.
const QString defaultText = u"The cloud connection needs attention. Your session files are preserved."_s;
// Codes whose only sentence speaks of a macOS feature that Linux lacks.
const QStringList withoutSentenceHere = { u"app_translocated"_s };

TEST(CloudFailureTest, UserTextIsTheSentenceThenANonEmptyDetailOnItsOwnLine)
{
    // One failure and the full text it must produce; name only labels the trace when a case fails.
    struct Case
    {
        const char *name;
        QString code;
        // nullopt and an empty string are distinct inputs that give the same text, yet detail()
        // must still return whichever one was passed in.
        std::optional<QString> detail;
        QString expected;
    };
    // The detail is never trimmed: three spaces count as content and give a line feed plus those
    // spaces. The code is matched exactly, so a different case, a leading space or a longer code
    // that starts with a known one all get the default sentence.
    const Case cases[] = {
        { "no detail", u"sign_in_required"_s, std::nullopt, signInSentence },
        { "empty detail adds no line feed", u"sign_in_required"_s, u""_s, signInSentence },
        { "detail of spaces counts", u"sign_in_required"_s, u"   "_s, signInSentence + u"\n   "_s },
        { "sentence ending in a colon", u"profile_breaks_agents"_s, u"Ada, Grace"_s,
            breaksAgentsSentence + u"\nAda, Grace"_s },
        { "detail kept unchanged", u"unavailable"_s, u" two\nlines "_s,
            cloudUnreachableSentence + u"\n two\nlines "_s },
        { "unknown code with a detail", u"pod_on_fire"_s, u"smoke"_s, defaultText + u"\nsmoke"_s },
        { "empty code", u""_s, std::nullopt, defaultText },
        { "codes differ by case", u"Unavailable"_s, std::nullopt, defaultText },
        { "all capitals", u"SIGN_IN_REQUIRED"_s, std::nullopt, defaultText },
        { "no trimming of the code", u" sign_in_required"_s, std::nullopt, defaultText },
        { "no prefix match", u"sign_in_required_now"_s, std::nullopt, defaultText },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CloudFailure failure(c.code, c.detail);
        EXPECT_EQ(failure.userText(), c.expected);
        // The code and detail come back as given even when the code is unknown, so falling back
        // affects only the text.
        EXPECT_EQ(failure.code(), c.code);
        EXPECT_EQ(failure.detail(), c.detail);
        EXPECT_EQ(failure.sentence(), CloudWords::sentence(c.code));
    }
    EXPECT_EQ(CloudWords::defaultSentence(), defaultText);
}

TEST(CloudFailureTest, QuotedSentencesAreVerbatim)
{
    // The comparison is exact down to the apostrophe: some sentences use the straight form and
    // others the typographic one, so evening them out in CloudWords would fail here. Limits quoted
    // in the text, such as 24 profiles or 200 environments, are plain words to this test and are
    // not checked against any constant.
    const QHash<QString, QString> quoted = {
        { u"sign_in_required"_s, signInSentence },
        { u"runtime_not_signed_in"_s,
            u"This agent’s runtime isn’t connected. Connect it in Credentials, then try again."_s },
        { u"connect_expired"_s,
            u"The sign-in was open for ten minutes without finishing, so it was closed. Connect again when you're ready."_s },
        { u"not_deployed"_s, u"Cloud sessions are not enabled on this server yet."_s },
        { u"unavailable"_s, cloudUnreachableSentence },
        { u"invalid_request"_s,
            u"This copy of Larkwell and the cloud disagree about this request. Update Larkwell, then try again."_s },
        { u"request_too_large"_s, u"That's too large to send. Make it smaller and try again."_s },
        { u"bad_request"_s,
            u"Larkwell's service on this computer didn't accept that request. Update Larkwell, then try again."_s },
        { u"board_edges_conflict"_s, u"Someone changed this board’s lines. Reload to see them."_s },
        { u"agent_state_conflict"_s,
            u"This agent changed while you were acting on it. Refresh to see what it's doing now, then try again."_s },
        { u"definition_cycle"_s,
            u"Agent types can't build on each other in a loop, or stack more than 8 levels deep. Choose a different type to build on."_s },
        { u"profile_breaks_agents"_s, breaksAgentsSentence },
        { u"team_invalid"_s,
            u"This team couldn’t be saved: a team has 1 to 24 profiles, each named once, at most one lead and 100 lines."_s },
        { u"files_zip_too_large"_s,
            u"That's too much for one download: a zip holds at most 2 GB and 50,000 files. Download a smaller folder."_s },
        { u"session_not_found"_s,
            u"That pod no longer exists. It may have been deleted on another computer; refresh the list."_s },
        { u"conflict_markers_remain"_s,
            u"The file still has conflict markers (<<<<<<< and >>>>>>>). Remove them, keeping what should stay, then save again."_s },
        { u"folder_not_granted"_s, u"Grant this folder in Larkwell first (This Computer → Folders)."_s },
        { u"folder_not_permitted"_s,
            u"Larkwell needs access to this folder: check that you may read and change it, then try again."_s },
        { u"login_item_requires_approval"_s,
            u"Linux needs you to allow Larkwell Agents in Startup Applications before agents can run here."_s },
        { u"agentd_unverified"_s,
            u"Something other than Larkwell's own agent service is answering on this computer, so Larkwell sent it nothing. Restart your computer; if this keeps happening, reinstall Larkwell."_s },
        { u"agentd_replaced"_s,
            u"Larkwell's agent service was updated while it ran, so Larkwell sent the old one nothing. Restart it to finish the update."_s },
        { u"placement_invalid"_s,
            u"This agent can't be placed there. Agents run only on computers with a supported processor, only read folders you shared as read-only, and a fork gets a copy of its own, never your folder. Choose another place."_s },
        { u"agentd_too_old"_s,
            u"Larkwell's agent service on this computer is older than the app. Restart it to finish the update."_s },
        { u"invalid_gateway"_s, u"The secure connection to the cloud could not be set up."_s },
        { u"worker_request_too_large"_s,
            u"That transfer was too large for one step. Your files are preserved; try again, and let syncing catch up first."_s },
        { u"mcp_sign_in_server_limit"_s,
            u"An agent can use at most 32 connections that sign in. Remove some from its profile, then try again."_s },
        // The fixed forms of the not-found, changed-elsewhere and count-limit families.
        { u"environment_not_found"_s, u"That environment doesn't exist anymore. Refresh the list and try again."_s },
        { u"definition_not_found"_s, u"That agent type doesn't exist anymore. Refresh the list and try again."_s },
        { u"credential_not_found"_s, u"That credential doesn't exist anymore. Refresh the list and try again."_s },
        { u"board_not_found"_s, u"That board doesn't exist anymore. Refresh and try again."_s },
        { u"team_not_found"_s, u"That team doesn\u2019t exist anymore. Refresh and try again."_s },
        { u"workspace_not_found"_s, u"That workspace doesn't exist anymore. Refresh and try again."_s },
        { u"definition_conflict"_s, u"This agent changed elsewhere. Reload it, then make your change again."_s },
        { u"mcp_conflict"_s, u"This connection changed elsewhere. Reload it, then make your change again."_s },
        { u"team_conflict"_s, u"This team changed elsewhere. Reload it, then make your change again."_s },
        { u"environment_count_limit"_s,
            u"You have 200 environments, the most an account can have. Delete one to make another."_s },
        { u"credential_count_limit"_s,
            u"You have 200 credentials, the most an account can have. Delete one to make another."_s },
        { u"mcp_count_limit"_s,
            u"You have 200 connections, the most an account can have. Delete one to add another."_s },
        { u"skill_count_limit"_s, u"You have 100 skills, the most an account can have. Delete one to add another."_s },
        { u"agent_count_limit"_s,
            u"You have 50 agents, the most an account can have at once. End one to make another."_s },
        { u"device_limit"_s,
            u"You have 10 computers connected, the most an account can have. Remove one to add another."_s },
        { u"key_limit_reached"_s,
            u"This account already has 100 keys. Delete one you no longer use, then add this one."_s },
    };
    for (auto it = quoted.cbegin(); it != quoted.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(CloudWords::sentence(it.key()), it.value());
    }
}

TEST(CloudFailureTest, SharedSentencesAreSharedAndNoOthers)
{
    // Each group lists codes that must have the same sentence. Together the groups must be the
    // complete set of such overlaps, so a new code that reuses a sentence needs an entry here.
    const QList<QStringList> groups = {
        { u"agentd_too_old"_s, u"unknown_request"_s },
        { u"session_not_ready"_s, u"worker_pending"_s, u"worker_unavailable"_s },
        { u"cloud_unavailable"_s, u"unavailable"_s },
        { u"invalid_gateway"_s, u"invalid_identity"_s, u"identity_unavailable"_s },
        { u"worker_invalid_response"_s, u"worker_invalid_scope"_s },
        { u"worker_request_too_large"_s, u"worker_response_too_large"_s },
        { u"allowance_exhausted"_s, u"subscription_required"_s },
    };
    // Turns the vocabulary around, from sentence to codes, so that every sentence with more than
    // one code shows up. The default sentence is a key too: one code without a sentence of its own
    // is no overlap, but a second one would form a group that is not listed.
    QHash<QString, QStringList> codesBySentence;
    for (const QString &code : CloudWords::knownCodes())
        codesBySentence[CloudWords::sentence(code)].append(code);

    QList<QStringList> shared;
    // as_const keeps the range loop on the const iterators, so the shared container is not
    // detached and copied.
    for (const QStringList &codes : std::as_const(codesBySentence)) {
        if (codes.size() > 1) {
            QStringList sorted = codes;
            // Both sides are sorted before comparing, since the order in which the codes were
            // listed does not matter.
            sorted.sort();
            shared.append(sorted);
        }
    }
    for (QStringList group : groups) {
        group.sort();
        SCOPED_TRACE(group.join(u' ').toStdString());
        // Compares whole groups: if a third code joined a listed pair, the pair itself would no
        // longer be found.
        EXPECT_TRUE(shared.contains(group)) << "group not shared exactly";
    }
    // The loop above proves that each expected group exists; the equal count then rules out
    // further ones.
    EXPECT_EQ(shared.size(), groups.size());
}

// The maker addresses are static state of CloudWords, so a test that replaces them would otherwise
// change the sentences seen by later tests in the same process.
class CloudWordsAddressTest : public ::testing::Test
{
protected:
    // Runs even when a fatal assertion ends the test early, which the reset at the end of the test
    // body would not.
    void TearDown() override { CloudWords::setMakerAddresses(CloudWords::defaultMakerAddresses()); }

    // Builds the expected sentences from the given addresses, so one table serves both the
    // defaults and the replacements. Two codes share the out-of-usage sentence, matching their
    // group in the sharing test.
    static QHash<QString, QString> addressSentences(const CloudWords::MakerAddresses &a)
    {
        const QString outOfUsage
            = u"You ran out of usage. Buy a subscription at "_s + a.billingPage + u" to keep going."_s;
        return {
            { u"allowance_exhausted"_s, outOfUsage },
            { u"subscription_required"_s, outOfUsage },
            { u"credits_exhausted"_s,
                u"Your cloud credits are used up. A plan adds credits every month, and a larger plan adds more: "_s
                    + a.billingPage + u"."_s },
            { u"billing_review_required"_s,
                u"Your account is on hold while a disputed payment is reviewed. Write to "_s + a.supportEmail
                    + u" and we will sort it out."_s },
            { u"feedback_failed"_s,
                u"Larkwell couldn't send that just now. Try again in a moment, or email "_s + a.supportEmail + u"."_s },
            { u"feedback_rate_limited"_s,
                u"You've sent a lot of feedback today. Try again tomorrow, or email "_s + a.supportEmail + u"."_s },
        };
    }

    // Looks each sentence up afresh on every call, so it sees the addresses in force at that
    // moment.
    static void expectSentences(const QHash<QString, QString> &expected)
    {
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(CloudWords::sentence(it.key()), it.value());
        }
    }
};

TEST_F(CloudWordsAddressTest, AddressSentencesFollowTheMakerAddressesAtLookup)
{
    const CloudWords::MakerAddresses defaults = CloudWords::defaultMakerAddresses();
    // Empty defaults would ruin the search further down, because every string contains the empty
    // string.
    ASSERT_FALSE(defaults.billingPage.isEmpty());
    ASSERT_FALSE(defaults.supportEmail.isEmpty());
    expectSentences(addressSentences(defaults));

    // Both values differ from the defaults, so a sentence that kept an old address cannot match by
    // chance.
    const CloudWords::MakerAddresses custom { u"https://pay.example.test/plan"_s, u"help@example.test"_s };
    CloudWords::setMakerAddresses(custom);
    EXPECT_EQ(CloudWords::makerAddresses().billingPage, custom.billingPage);
    expectSentences(addressSentences(custom));
    // The full user text must follow the replacement as well, not just the direct lookup; the
    // detail "503" is added after it as usual.
    EXPECT_EQ(CloudFailure(u"feedback_failed"_s, u"503"_s).userText(),
        addressSentences(custom).value(u"feedback_failed"_s) + u"\n503"_s);

    // No row may carry a default address of its own past the setting.
    for (const QString &code : CloudWords::knownCodes()) {
        SCOPED_TRACE(code.toStdString());
        // Goes through the whole vocabulary and not just the six codes in the table, so a sentence
        // with a fixed address is caught even if nobody listed it there.
        const QString text = CloudWords::sentence(code);
        EXPECT_FALSE(text.contains(defaults.billingPage));
        EXPECT_FALSE(text.contains(defaults.supportEmail));
    }

    // Switching back must restore the first sentences, which shows that lookups do not hold on to
    // text built earlier.
    CloudWords::setMakerAddresses(defaults);
    expectSentences(addressSentences(defaults));
}

TEST(CloudFailureTest, EveryKnownCodeIsUniqueSnakeCaseWithItsOwnSentence)
{
    const QStringList codes = CloudWords::knownCodes();
    // Adding or removing a code means changing this number, so the vocabulary cannot grow or
    // shrink unnoticed.
    EXPECT_EQ(codes.size(), 379);
    // The start of the list in its fixed order. Together with the check of the last code this
    // notices a reordering at either end, while the middle is free to move.
    const QStringList firstFamily = {
        u"sign_in_required"_s,
        u"runtime_not_signed_in"_s,
        u"connect_session_not_found"_s,
        u"connect_failed"_s,
        u"connect_runtime_unsupported"_s,
        u"connect_in_progress"_s,
        u"connect_not_waiting_for_code"_s,
        u"connect_code_invalid"_s,
        u"connect_rate_limited"_s,
        u"connect_unavailable"_s,
        u"connect_expired"_s,
    };
    EXPECT_EQ(codes.mid(0, firstFamily.size()), firstFamily);
    // value() gives an empty string for an index out of range, so an empty list fails the
    // comparison instead of asserting.
    EXPECT_EQ(codes.value(codes.size() - 1), u"worker_timeout"_s);

    // Lower-case words joined by single underscores, the first starting with a letter.
    // "agentd_too_old" fits; "_a", "a__b" and "A_b" do not.
    const QRegularExpression snakeCase(u"^[a-z][a-z0-9]*(_[a-z0-9]+)*$"_s);
    QSet<QString> seen;
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(seen.contains(code)) << "listed twice";
        seen.insert(code);
        EXPECT_TRUE(snakeCase.match(code).hasMatch());
        const QString text = CloudWords::sentence(code);
        EXPECT_FALSE(text.isEmpty());
        // Space at either end would show in the user text, where the detail is joined on with
        // nothing but a line feed.
        EXPECT_EQ(text, text.trimmed());
        // A code listed as having no sentence must really have none. If it gains one, this branch
        // fails and the code has to leave the list.
        if (withoutSentenceHere.contains(code))
            EXPECT_EQ(text, CloudWords::defaultSentence());
        else
            EXPECT_NE(text, CloudWords::defaultSentence());
    }
    // The loop above visits known codes only, so it would not notice an exempt code that is no
    // longer in the vocabulary.
    for (const QString &code : withoutSentenceHere)
        EXPECT_TRUE(seen.contains(code)) << code.toStdString() << " left the vocabulary";
}

TEST(CloudFailureTest, NoSentenceSpeaksOfAMacOrItsOwnServices)
{
    // Whole words only, and case matters: "Mac" and "Macs" match but "machine" does not, while
    // "keychain" is caught with either first letter. The pattern is applied to sentences and not
    // to codes, which is why keychain_locked and this_mac_not_set_up may keep their names.
    const QRegularExpression otherSystem(
        u"\\b(Macs?|macOS|Finder|[Kk]eychain|System Settings|Login Items|Apple silicon)\\b"_s);
    // An invalid pattern never matches, so without this check every test for absence below would
    // pass without testing anything.
    ASSERT_TRUE(otherSystem.isValid());
    for (const QString &code : CloudWords::knownCodes()) {
        SCOPED_TRACE(code.toStdString());
        const QString text = CloudWords::sentence(code);
        EXPECT_FALSE(otherSystem.match(text).hasMatch()) << text.toStdString();
    }
    EXPECT_FALSE(otherSystem.match(CloudWords::defaultSentence()).hasMatch());

    // The absence of a word does not show what replaced it, so these sentences are compared in
    // full. Their codes or subjects are the ones where the platform's wording matters: the
    // keyring, virtualization and the computer itself.
    EXPECT_EQ(
        CloudWords::sentence(u"keychain_locked"_s), u"Your keyring is locked. Unlock your computer and try again."_s);
    EXPECT_EQ(CloudWords::sentence(u"image_unsupported"_s),
        u"This computer can't run agents: its virtualization isn't available. Agents can run in the cloud instead."_s);
    EXPECT_EQ(CloudWords::sentence(u"move_credential_local_only"_s),
        u"This agent uses a credential kept only in this computer's keyring, which no other place can read. Give it a "
        u"value in Credentials so it can go with the agent, or keep the agent on this computer."_s);
    EXPECT_EQ(CloudWords::sentence(u"this_mac_not_set_up"_s),
        u"Set up this computer in Larkwell first: open Larkwell, then This Computer."_s);
    EXPECT_EQ(CloudWords::sentence(u"device_not_found"_s),
        u"That computer isn't connected to your account anymore. Refresh the list of computers."_s);
}

TEST(CloudFailureTest, ACodeWithNothingToSayHereReadsAsTheDefaultWithItsDetail)
{
    // The code is known but has no sentence. It reads just like an unknown one, and the detail is
    // still added and the code kept for callers that branch on it.
    const CloudFailure failure(u"app_translocated"_s, u"translocated"_s);
    EXPECT_EQ(failure.sentence(), defaultText);
    EXPECT_EQ(failure.userText(), defaultText + u"\ntranslocated"_s);
    EXPECT_EQ(failure.code(), u"app_translocated"_s);
}

} // namespace

namespace {

TEST(CloudFailureTest, OwnSentenceIsNoneWhereOnlyTheDefaultWouldSpeak)
{
    // ownSentence returns an optional, letting a caller tell a specific sentence from the
    // fallback, which sentence() alone hides.
    EXPECT_EQ(CloudWords::ownSentence(u"device_not_found"_s), CloudWords::sentence(u"device_not_found"_s));
    // A known code without a sentence, an unknown code, an empty code and one in the wrong case
    // all give nullopt, although sentence() would return the default text for each.
    EXPECT_EQ(CloudWords::ownSentence(u"app_translocated"_s), std::nullopt);
    EXPECT_EQ(CloudWords::ownSentence(u"quota_gremlins"_s), std::nullopt);
    EXPECT_EQ(CloudWords::ownSentence(QString()), std::nullopt);
    EXPECT_EQ(CloudWords::ownSentence(u"DEVICE_NOT_FOUND"_s), std::nullopt);
}

TEST(CloudFailureTest, KnowsEveryListedCodeAndNoOther)
{
    for (const QString &code : CloudWords::knownCodes())
        EXPECT_TRUE(CloudWords::knows(code)) << code.toStdString();
    // Being known and having a sentence are separate questions: this code counts as known here,
    // while ownSentence has nothing for it.
    EXPECT_TRUE(CloudWords::knows(u"app_translocated"_s));
    EXPECT_FALSE(CloudWords::knows(u"quota_gremlins"_s));
    // The lookup is as strict about case as the one for sentences.
    EXPECT_FALSE(CloudWords::knows(u"DEVICE_NOT_FOUND"_s));
    EXPECT_FALSE(CloudWords::knows(QString()));
}

} // namespace
