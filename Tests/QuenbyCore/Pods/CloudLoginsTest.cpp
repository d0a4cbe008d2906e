/*
 * Checks how CloudLogins picks one login offer out of a list of pod records, how it words that
 * offer, and when a finished save is reported back. Records come from one JSON template and are
 * then given offers, pending requests or a result by plain assignment. The answer string, made of
 * pod id, slash and path, ties the tests together: it is what the dismissed set given to prompt
 * and the answered set given to result both hold.
 */
#include "Pods/CloudLogins.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kFirstPod = u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s;
const QString kSecondPod = u"0E7C5B1A-2F3D-4E6A-9B8C-7D6E5F4A3B2C"_s;

// Decodes a full record from fixed JSON and then overwrites three fields, so the required keys are
// present and a test names just what it varies. The id has to be UUID text, since
// QUuid::fromString turns anything else into a null id without an error.
CloudSessionRecord loginPod(const QString &id, const QString &project, CloudPhase phase)
{
    CloudSessionRecord record = CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
    record.id = QUuid::fromString(id);
    record.project = project;
    record.phase = phase;
    return record;
}

// Known has three states that the tests keep apart: absent, false and true. No expectation here
// depends on the 120.
CloudLoginOffer offer(const QString &path, std::optional<bool> known, const QString &key = u"claude"_s)
{
    return CloudLoginOffer { path, 120, known, key };
}

// Joins the parts by hand instead of calling CloudLogins::answer, so a change of the format shows
// up as a mismatch. With a path of "/d" the result has two slashes after the pod id.
QString answerOf(const QString &pod, const QString &path)
{
    return pod + u'/' + path;
}

// Flattens the optional prompt to one string, so a table row can expect either an answer or
// "(none)" with a single comparison.
QString promptedAnswer(const QList<CloudSessionRecord> &pods, const QSet<QString> &dismissed)
{
    const auto prompt = CloudLogins::prompt(pods, dismissed);
    return prompt ? CloudLogins::answer(prompt->pod, prompt->offer.path) : u"(none)"_s;
}

} // namespace

TEST(CloudLoginsTest, TheAnswerNamesThePodInUpperCaseAndThePath)
{
    // The id goes in as lower-case text, but a QUuid keeps no letter case, so the capitals in the
    // expected text have to come from answer itself.
    const CloudSessionRecord pod = loginPod(kFirstPod.toLower(), u"app"_s, CloudPhase::cloud);
    EXPECT_EQ(CloudLogins::answer(pod, u"/home/larkwell/.claude.json"_s),
        u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A//home/larkwell/.claude.json"_s);
}

TEST(CloudLoginsTest, OnlyKnownOffersOfRunningPodsArePromptedInOrder)
{
    // Of the four offers, /a has no known value and /b is known to be false, so neither may be
    // prompted. That leaves /c and then /d.
    CloudSessionRecord first = loginPod(kFirstPod, u"app"_s, CloudPhase::cloud);
    first.logins = QList<CloudLoginOffer> { offer(u"/a"_s, std::nullopt), offer(u"/b"_s, false), offer(u"/c"_s, true),
        offer(u"/d"_s, true) };
    // The pending request has no key while the offer for /c has "claude", yet it still holds that
    // offer back. The match therefore must not depend on the keys being equal.
    first.loginRequests = QList<CloudLoginRequest> { CloudLoginRequest { u"/c"_s, std::nullopt, u"save"_s } };
    CloudSessionRecord second = loginPod(kSecondPod, u"web"_s, CloudPhase::cloud);
    second.logins = QList<CloudLoginOffer> { offer(u"/e"_s, true) };

    // Each row dismisses one answer more than the row before: first /d of the first pod comes up,
    // then /e of the second pod, then nothing.
    const struct
    {
        const char *name;
        QSet<QString> dismissed;
        QString answer;
    } cases[] = {
        { "a pending request skips to the next offer", {}, answerOf(kFirstPod, u"/d"_s) },
        { "dismissing moves to the next pod", { answerOf(kFirstPod, u"/d"_s) }, answerOf(kSecondPod, u"/e"_s) },
        { "all dismissed", { answerOf(kFirstPod, u"/d"_s), answerOf(kSecondPod, u"/e"_s) }, u"(none)"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(promptedAnswer({ first, second }, c.dismissed), c.answer);
    }

    // The same offers bring no prompt outside the cloud phase. The loop changes both records in
    // place, so it has to come after the table above, which needs them running.
    for (const CloudPhase phase : { CloudPhase::ready, CloudPhase::stopping, CloudPhase::local }) {
        SCOPED_TRACE(phase.raw().toStdString());
        first.phase = phase;
        second.phase = phase;
        EXPECT_EQ(CloudLogins::prompt({ first, second }, {}), std::nullopt);
    }
    EXPECT_EQ(CloudLogins::prompt({}, {}), std::nullopt);
}

TEST(CloudLoginsTest, ThePromptCarriesThePodAndOfferAndExplainsThem)
{
    CloudSessionRecord pod = loginPod(kFirstPod, u"app"_s, CloudPhase::cloud);
    // The offer uses a key other than the helper's default, so the sentence checked below can take
    // "codex" from nowhere but the offer.
    pod.logins = QList<CloudLoginOffer> { offer(u"/home/larkwell/.codex/auth.json"_s, true, u"codex"_s) };

    const auto prompt = CloudLogins::prompt({ pod }, {});
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->pod, pod);
    EXPECT_EQ(prompt->offer, pod.logins->first());
    EXPECT_EQ(CloudLogins::detail(prompt->pod, prompt->offer),
        u"app signed in at /home/larkwell/.codex/auth.json. Saving keeps it as codex, so new pods that use it start "
        u"signed in."_s);
}

TEST(CloudLoginsTest, AFinishedSaveIsReportedOnlyToWhoeverAnsweredIt)
{
    const QString answered = answerOf(kFirstPod, u"/a"_s);
    // A sentence is due when the result is a save that ended as saved or failed, no request for
    // the path is pending, and the answered set holds this pod and path. The later rows break one
    // of these conditions each and expect nothing.
    const struct
    {
        const char *name;
        std::optional<CloudLoginResult> result;
        bool pending;
        QSet<QString> answered;
        std::optional<QString> sentence;
    } cases[] = {
        { "saved with a key", CloudLoginResult { u"/a"_s, u"claude"_s, u"save"_s, u"saved"_s, std::nullopt }, false,
            { answered }, u"Saved the login from app as claude."_s },
        { "saved without a key", CloudLoginResult { u"/a"_s, std::nullopt, u"save"_s, u"saved"_s, std::nullopt }, false,
            { answered }, u"Saved the login from app as a key."_s },
        { "failed", CloudLoginResult { u"/a"_s, u"claude"_s, u"save"_s, u"failed"_s, std::nullopt }, false,
            { answered }, u"Couldn\u2019t save the login from app."_s },
        { "still pending", CloudLoginResult { u"/a"_s, u"claude"_s, u"save"_s, u"saved"_s, std::nullopt }, true,
            { answered }, std::nullopt },
        { "not answered here", CloudLoginResult { u"/a"_s, u"claude"_s, u"save"_s, u"saved"_s, std::nullopt }, false,
            { answerOf(kSecondPod, u"/a"_s) }, std::nullopt },
        { "a dismissal", CloudLoginResult { u"/a"_s, u"claude"_s, u"dismiss"_s, u"saved"_s, std::nullopt }, false,
            { answered }, std::nullopt },
        { "an outcome not known", CloudLoginResult { u"/a"_s, u"claude"_s, u"save"_s, u"queued"_s, std::nullopt },
            false, { answered }, std::nullopt },
        { "no result", std::nullopt, false, { answered }, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CloudSessionRecord pod = loginPod(kFirstPod, u"app"_s, CloudPhase::cloud);
        pod.loginResult = c.result;
        // The request names the same path as the result, so the earlier outcome stays unreported
        // while a new save is under way.
        if (c.pending)
            pod.loginRequests = QList<CloudLoginRequest> { CloudLoginRequest { u"/a"_s, u"claude"_s, u"save"_s } };
        EXPECT_EQ(CloudLogins::result(pod, c.answered), c.sentence);
    }
}
