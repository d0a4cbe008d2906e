/*
 * Runs PlatformSupport's probes against a fake platform and checks how each answer is sorted into
 * present, absent or unknown. A readable runtime list means present, a few forms of 404 mean
 * absent, and other failures mean unknown. The fixture prepares the fake's answer first, then
 * runTask drives the coroutine to its result. The last test needs no server and checks the values
 * themselves.
 */
#include "Platform/PlatformSupport.h"

#include "Fakes/Platform/FakeLibraryArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Must match what offerCodex serves: no default version, 1.4 as latest, and both capability flags
// false because the served runtime lists none.
const PlatformRuntime kCodex { u"codex"_s, u"Codex"_s, std::nullopt, u"1.4"_s, false, false };

class PlatformSupportTest : public EndpointTest
{
protected:
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();

    // By default the profile template is Undefined, which QJsonObject treats as no value at all,
    // unlike null.
    void offerCodex(QJsonValue newProfile = QJsonValue::Undefined)
    {
        library.setRuntimes(QJsonArray { QJsonObject { { u"type"_s, u"codex"_s }, { u"name"_s, u"Codex"_s },
                                { u"latestVersion"_s, u"1.4"_s } } },
            std::move(newProfile));
    }
};

TEST_F(PlatformSupportTest, AnAnsweredListIsPresentWithItsRuntimesAndDefaults)
{
    // autoReview is set in the new-profile template and not on the runtime, so kCodex still
    // expects false for its own flag.
    offerCodex(QJsonObject { { u"capabilities"_s, QJsonObject { { u"autoReview"_s, true } } } });

    const PlatformSupport support = runTask(PlatformSupport::probe(client()));
    EXPECT_EQ(support, PlatformSupport::present({ kCodex }));
    EXPECT_TRUE(support.shown());
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/runtimes"_s);

    const PlatformSupport::WithTemplate both = runTask(PlatformSupport::probeWithTemplate(client()));
    EXPECT_EQ(both.support, PlatformSupport::present({ kCodex }));
    EXPECT_TRUE(both.newProfile.autoReview);
    // One request for each probe: the template has to come from the same answer as the list, not
    // from a second call.
    EXPECT_EQ(fake.requestCount(), 2);

    // An empty list is still an answer, so the platform counts as present and is shown with
    // nothing in it.
    library.setRuntimes(QJsonArray {});
    const PlatformSupport empty = runTask(PlatformSupport::probe(client()));
    EXPECT_EQ(empty.value(), PlatformSupport::Case::present);
    EXPECT_TRUE(empty.runtimes().isEmpty());
    EXPECT_TRUE(empty.shown());
}

TEST_F(PlatformSupportTest, APlatformThatIsNotThereIsAbsentAndEveryOtherFailureUnknown)
{
    // Offers a template with autoReview on, so the loop's check for NewProfileTemplate::none()
    // would notice a template surviving a failed probe.
    offerCodex(QJsonObject { { u"capabilities"_s, QJsonObject { { u"autoReview"_s, true } } } });
    struct Case
    {
        const char *label;
        FakeResponse answer;
        PlatformSupport support;
    };
    // The status alone does not decide. A 404 means absent with the code not_deployed, with "Not
    // Found" or with an empty body, but the code not_found gives unknown. A 200 is not enough
    // either: text that is not JSON, or one runtime without a name, makes the whole answer
    // unknown.
    const Case cases[] = {
        { "not deployed", FakeResponse::error(404, u"not_deployed"_s), PlatformSupport::absent() },
        { "Not Found", FakeResponse::error(404, u"Not Found"_s), PlatformSupport::absent() },
        { "a bare 404", FakeResponse::empty(404), PlatformSupport::absent() },
        { "signed out", FakeResponse::error(401, u"sign_in_required"_s), PlatformSupport::unknown() },
        { "a 404 of another code", FakeResponse::error(404, u"not_found"_s), PlatformSupport::unknown() },
        { "server trouble", FakeResponse::empty(503), PlatformSupport::unknown() },
        { "not JSON", FakeResponse::ok("runtimes"), PlatformSupport::unknown() },
        { "an unreadable runtime", FakeResponse::ok(R"({"runtimes":[{"type":"codex"}]})"), PlatformSupport::unknown() },
        { "dropped connection", FakeResponse::close(), PlatformSupport::unknown() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The forced answer has to hold for both probes below, since each sends its own request.
        library.force(FakeLibraryArea::Route::runtimes, c.answer);
        EXPECT_EQ(runTask(PlatformSupport::probe(client())), c.support);
        const PlatformSupport::WithTemplate both = runTask(PlatformSupport::probeWithTemplate(client()));
        EXPECT_EQ(both.support, c.support);
        EXPECT_EQ(both.newProfile, NewProfileTemplate::none());
        EXPECT_FALSE(both.support.shown());
    }

    // Uses a local port where normally nothing listens, so the connection itself fails before any
    // HTTP status exists. The token coroutine returns a fixed text, so signing in plays no part in
    // the result.
    const CloudHTTPClient nowhere(QUrl(u"http://127.0.0.1:1"_s), []() -> QCoro::Task<QString> { co_return u"t"_s; });
    EXPECT_EQ(runTask(PlatformSupport::probe(nowhere)), PlatformSupport::unknown());
}

TEST(PlatformSupportValueTest, EqualityComparesTheCaseAndAPresentList)
{
    const PlatformRuntime claude { u"claude-code"_s, u"Claude Code"_s, u"2.0"_s, std::nullopt, true, false };
    EXPECT_EQ(PlatformSupport::present({ kCodex, claude }), PlatformSupport::present({ kCodex, claude }));
    // The order of the runtimes counts, so the same two in reverse are not equal.
    EXPECT_NE(PlatformSupport::present({ kCodex, claude }), PlatformSupport::present({ claude, kCodex }));
    // Both have no runtimes, so the case must be compared as well as the list.
    EXPECT_NE(PlatformSupport::present({}), PlatformSupport::absent());
    EXPECT_NE(PlatformSupport::unknown(), PlatformSupport::absent());
    EXPECT_EQ(PlatformSupport::unknown(), PlatformSupport::unknown());
    // Before anything is asked the platform is not known, and shows nothing.
    EXPECT_EQ(PlatformSupport(), PlatformSupport::unknown());
    // runtimes() may be called in the absent case too and gives an empty list, so callers need
    // shown() or value() to tell it from a present but empty platform.
    EXPECT_TRUE(PlatformSupport::absent().runtimes().isEmpty());
    EXPECT_TRUE(PlatformSupport::present({}).shown());
    EXPECT_FALSE(PlatformSupport::unknown().shown());
    EXPECT_FALSE(PlatformSupport::absent().shown());
}

} // namespace
