/*
 * Drives ConnectFlow, the state behind the connect steps, through its calls and compares the
 * phase, route and steps after each one. A flow starts by looking for the tool or, for OpenCode,
 * on a key; found() and chose() move it on, and apply(), browser(), saving(), saved() and failed()
 * carry it through a sign-in. No network, shell or clock is involved, so each test is a plain
 * sequence of calls whose order matters. Later calls can replace a phase that looks final, and
 * some calls have an effect in certain phases only.
 */
#include "Credentials/ConnectFlow.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/ConnectFailure.h"
#include "Credentials/ConnectSession.h"
#include "Credentials/ConnectWords.h"
#include "Support/DecodingError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Case = ConnectFlow::Phase::Case;
using Phase = ConnectFlow::Phase;
using Route = ConnectFlow::Route;
using StepState = ConnectStep::State;

// Passed to apply() as the name to use when a session brings none, and worded so that it cannot be
// mistaken for a name built from a runtime.
const QString kFlowTestUnnamed = u"Saved Name"_s;

// Leaves every field but the state at its default, so there is no address, code, error or
// credential unless a test adds one.
ConnectSession flowTestSession(ConnectSession::State state)
{
    ConnectSession session;
    session.state = std::move(state);
    return session;
}

// Reports the tool as missing first, so the flow has left the looking phase when the cloud is
// chosen.
ConnectFlow cloudFlow(ConnectRuntime runtime)
{
    ConnectFlow flow(runtime);
    flow.found(false);
    flow.chose(Route::cloud);
    return flow;
}

// Returns a reference into the list of providers, so that list has to outlive the call.
const ConnectKeyOption &flowTestOption(const QString &provider)
{
    for (const ConnectKeyOption &option : ConnectKeyOption::providers()) {
        if (option.provider() == provider)
            return option;
    }
    // An unknown provider stops the test here instead of letting it go on with a wrong option.
    throw std::logic_error("no such key option");
}

TEST(ConnectFlowTest, NewFlowsLookForTheToolOrStartOnTheFirstKey)
{
    // OpenCode has no tool to look for, so it skips the looking phase and stands on its first key,
    // with no lookup result.
    const ConnectFlow opencode(ConnectRuntime::opencode);
    EXPECT_EQ(opencode.phase(), Phase::key(ConnectKeyOption::opencodeGo()));
    EXPECT_EQ(opencode.route(), Route::key);
    EXPECT_EQ(opencode.primary(), Route::key);
    EXPECT_EQ(opencode.cliFound(), std::nullopt);
    // The offer starts out true for every runtime, even for OpenCode; whether a cloud sign-in can
    // be used is decided elsewhere, as in fallback().
    EXPECT_TRUE(opencode.cloudOffered());
    EXPECT_FALSE(opencode.local());

    // The values are wrapped in ConnectRuntime so that the list holds runtimes and not the bare
    // enumerators.
    for (const ConnectRuntime runtime :
        { ConnectRuntime(ConnectRuntime::claude), ConnectRuntime(ConnectRuntime::codex) }) {
        const ConnectFlow flow(runtime);
        EXPECT_EQ(flow.phase(), Phase(Case::looking));
        EXPECT_EQ(flow.route(), std::nullopt);
        // Until the lookup has answered, the tool does not count as found, so the cloud is the
        // main way.
        EXPECT_EQ(flow.primary(), Route::cloud);
        EXPECT_FALSE(flow.signsInOnMac());
        EXPECT_TRUE(flow.offersKey());
        EXPECT_TRUE(flow.progress().isEmpty());
    }
}

TEST(ConnectFlowTest, FoundMovesOnFromLookingAndDecidesThePrimaryWay)
{
    ConnectFlow codex(ConnectRuntime::codex);
    // The main way follows what is left: this computer when the tool is found, the cloud when it
    // is not, and a key once the cloud is gone too.
    codex.found(true);
    EXPECT_EQ(codex.phase(), Phase(Case::choose));
    EXPECT_EQ(codex.cliFound(), true);
    EXPECT_TRUE(codex.signsInOnMac());
    EXPECT_EQ(codex.primary(), Route::mac);
    // A later lookup outside `looking` leaves the phase.
    codex.chose(Route::cloud);
    codex.found(false);
    EXPECT_EQ(codex.phase(), Phase(Case::cloudStarting));
    // The result of the lookup is still stored, so the main way changes although the phase stays.
    EXPECT_EQ(codex.cliFound(), false);
    EXPECT_EQ(codex.primary(), Route::cloud);
    codex.cloudAbsent();
    EXPECT_EQ(codex.primary(), Route::key);

    ConnectFlow opencode(ConnectRuntime::opencode);
    opencode.chose(flowTestOption(u"google"_s));
    // For OpenCode the argument is not taken over: the tool counts as not found, and the flow
    // returns to its first key, dropping the Google option chosen before.
    opencode.found(true);
    EXPECT_EQ(opencode.cliFound(), false);
    EXPECT_EQ(opencode.phase(), Phase::key(ConnectKeyOption::opencodeGo()));
}

TEST(ConnectFlowTest, ChoosingWays)
{
    ConnectFlow claude(ConnectRuntime::claude);
    claude.found(true);
    claude.chose(Route::mac);
    // The browser phase opens before there is an address, and browser() fills it in later.
    EXPECT_EQ(claude.phase(), Phase::browser(std::nullopt, false));
    EXPECT_EQ(claude.route(), Route::mac);
    claude.chose(Route::cloud);
    EXPECT_EQ(claude.phase(), Phase(Case::cloudStarting));
    // Going back clears the route as well as the phase, so no way counts as chosen.
    claude.back();
    EXPECT_EQ(claude.phase(), Phase(Case::choose));
    EXPECT_EQ(claude.route(), std::nullopt);

    // Without a cloud sign-in the cloud way stays on the choice, and shows no steps.
    claude.cloudAbsent();
    claude.chose(Route::cloud);
    EXPECT_EQ(claude.phase(), Phase(Case::choose));
    // The route is still recorded as the cloud although the phase does not move, so the two have
    // to be read together.
    EXPECT_EQ(claude.route(), Route::cloud);
    EXPECT_TRUE(claude.progress().isEmpty());

    // The key way keeps an option already chosen and otherwise takes the first.
    ConnectFlow opencode(ConnectRuntime::opencode);
    const ConnectKeyOption google = flowTestOption(u"google"_s);
    opencode.chose(google);
    opencode.chose(Route::key);
    EXPECT_EQ(opencode.phase(), Phase::key(google));
    // OpenCode has no choice to go back to, so it returns to its first key and forgets the Google
    // option.
    opencode.back();
    EXPECT_EQ(opencode.phase(), Phase::key(ConnectKeyOption::opencodeGo()));
    EXPECT_EQ(opencode.route(), std::nullopt);

    ConnectFlow codex(ConnectRuntime::codex);
    codex.found(false);
    codex.chose(Route::key);
    EXPECT_EQ(codex.phase(), Phase::key(ConnectKeyOption::openAI()));
    EXPECT_EQ(codex.route(), Route::key);
}

TEST(ConnectFlowTest, CloudAbsentHidesTheCloudForGoodAndLeavesACloudPhase)
{
    // This local type hides the alias of the same name declared above, which is why the table
    // writes Phase::Case in full.
    struct Case
    {
        ConnectRuntime runtime;
        bool cliFound;
        Phase phase;
        std::optional<Route> route;
    };
    // With the tool present there is still a choice to make, so the flow returns to it with no
    // route. Without the tool a key is all that is left, and the flow goes straight there.
    const Case cases[] = {
        { ConnectRuntime::claude, true, Phase(Phase::Case::choose), std::nullopt },
        { ConnectRuntime::claude, false, Phase::key(ConnectKeyOption::anthropic()), Route::key },
        { ConnectRuntime::codex, false, Phase::key(ConnectKeyOption::openAI()), Route::key },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runtime.id().toStdString());
        // These three states lead to the three cloud phases, so each of them is shown to be left.
        for (const ConnectSession::State state :
            { ConnectSession::State::starting, ConnectSession::State::waiting, ConnectSession::State::needsCode }) {
            ConnectFlow flow(c.runtime);
            flow.found(c.cliFound);
            flow.chose(Route::cloud);
            flow.apply(flowTestSession(state), kFlowTestUnnamed);
            flow.cloudAbsent();
            EXPECT_EQ(flow.phase(), c.phase);
            EXPECT_EQ(flow.route(), c.route);
            EXPECT_FALSE(flow.cloudOffered());
        }
    }
    // Before the lookup ends the tool counts as not found.
    ConnectFlow early(ConnectRuntime::claude);
    early.chose(Route::cloud);
    early.cloudAbsent();
    EXPECT_EQ(early.phase(), Phase::key(ConnectKeyOption::anthropic()));

    // The cloud way of OpenCode (built through apply) falls to its first key.
    ConnectFlow opencode(ConnectRuntime::opencode);
    opencode.apply(flowTestSession(ConnectSession::State::waiting), kFlowTestUnnamed);
    opencode.cloudAbsent();
    EXPECT_EQ(opencode.phase(), Phase::key(ConnectKeyOption::opencodeGo()));
    EXPECT_EQ(opencode.route(), Route::key);

    // Outside the cloud phases only the offer goes.
    ConnectFlow browsing(ConnectRuntime::codex);
    browsing.found(true);
    browsing.chose(Route::mac);
    // The sign-in on this computer goes on undisturbed, and just the later offer of the cloud is
    // withdrawn.
    browsing.cloudAbsent();
    EXPECT_EQ(browsing.phase(), Phase::browser(std::nullopt, false));
    EXPECT_EQ(browsing.route(), Route::mac);
    EXPECT_FALSE(browsing.cloudOffered());
}

TEST(ConnectFlowTest, TheBrowserPhaseOnlyGathers)
{
    const QUrl first(u"https://claude.ai/one"_s);
    const QUrl second(u"https://claude.ai/two"_s);
    ConnectFlow flow(ConnectRuntime::claude);
    flow.found(true);
    flow.chose(Route::mac);
    flow.browser(first, false);
    EXPECT_EQ(flow.phase(), Phase::browser(first, false));
    // A missing address does not clear the known one, and false further down does not take back an
    // earlier true. A new address does replace the old.
    flow.browser(std::nullopt, true);
    EXPECT_EQ(flow.phase(), Phase::browser(first, true));
    flow.browser(second, false);
    EXPECT_EQ(flow.phase(), Phase::browser(second, true));

    // Once saving has begun, a late report from the browser must not pull the flow back, so the
    // whole flow is compared and not just its phase.
    flow.saving();
    const ConnectFlow before = flow;
    flow.browser(first, true);
    EXPECT_EQ(flow, before);
}

TEST(ConnectFlowTest, ApplyReplacesThePhaseFromEachSessionRead)
{
    ConnectFlow flow(ConnectRuntime::codex);
    flow.found(false);
    flow.chose(Route::cloud);

    ConnectSession waiting = flowTestSession(ConnectSession::State::waiting);
    waiting.url = QUrl(u"https://auth.openai.com/x"_s);
    waiting.userCode = u"AB-12"_s;
    flow.apply(waiting, kFlowTestUnnamed);
    EXPECT_EQ(flow.phase(), Phase::cloudWaiting(waiting.url, u"AB-12"_s));

    ConnectSession needsCode = waiting;
    // The phase for pasting a code keeps the address and drops the user code, since here the code
    // goes the other way.
    needsCode.state = ConnectSession::State::needsCode;
    flow.apply(needsCode, kFlowTestUnnamed);
    EXPECT_EQ(flow.phase(), Phase::cloudNeedsCode(waiting.url));

    // The flow may step back from needing a code to starting: each read replaces the phase, with
    // no check that it moves forward.
    flow.apply(flowTestSession(ConnectSession::State::starting), kFlowTestUnnamed);
    EXPECT_EQ(flow.phase(), Phase(Case::cloudStarting));

    // An unknown state leaves whatever phase there was.
    flow.failed(u"Earlier"_s);
    // A state this program does not know is kept as raw text and changes nothing, so a new state
    // on the platform cannot disturb the flow.
    flow.apply(flowTestSession(ConnectSession::State::fromRaw(u"expired"_s)), kFlowTestUnnamed);
    EXPECT_EQ(flow.phase(), Phase::failed(u"Earlier"_s));

    ConnectSession done = flowTestSession(ConnectSession::State::done);
    // The saved name is chosen in order: the name in the credential, then the one passed in, then
    // one made from the runtime. Here there is no credential, so "Saved Name" is used.
    flow.apply(done, kFlowTestUnnamed);
    EXPECT_EQ(flow.phase(), Phase::done(kFlowTestUnnamed));
    done.credential = ConnectSession::Credential { u"codex-connect"_s, std::nullopt };
    flow.apply(done, u"Codex (Connect)"_s);
    EXPECT_EQ(flow.phase(), Phase::done(u"Codex (Connect)"_s));
    done.credential = std::nullopt;
    // With neither a credential nor a name passed in, the flow makes up "Codex (Connect)" by
    // itself.
    flow.apply(done);
    EXPECT_EQ(flow.phase(), Phase::done(u"Codex (Connect)"_s));
    // The name that the platform gives wins over the one passed in.
    done.credential = ConnectSession::Credential { u"codex-connect"_s, u"Team Codex"_s };
    flow.apply(done, kFlowTestUnnamed);
    EXPECT_EQ(flow.phase(), Phase::done(u"Team Codex"_s));
    EXPECT_TRUE(flow.finished());

    // Even a finished flow takes the next record, so a caller has to stop applying records once
    // finished() is true if the result is to stay.
    flow.apply(flowTestSession(ConnectSession::State::cancelled), kFlowTestUnnamed);
    EXPECT_EQ(flow.phase(), Phase::failed(u"The sign-in was cancelled. Nothing was saved."_s));
    ConnectSession failed = flowTestSession(ConnectSession::State::failed);
    failed.error = u"sign_in_required"_s;
    flow.apply(failed, kFlowTestUnnamed);
    // The error code is turned into words for the runtime of the flow, so the raw code does not
    // reach the phase.
    EXPECT_EQ(flow.phase(), Phase::failed(ConnectWords::failure(failed.error, ConnectRuntime::codex)));
    EXPECT_FALSE(flow.finished());
}

TEST(ConnectFlowTest, SavesLocallyOnlyOffTheCloudWay)
{
    ConnectFlow flow(ConnectRuntime::claude);
    // The wish to save locally is kept apart from the route: the cloud way overrides it without
    // clearing it, so it holds again as soon as this computer is chosen.
    flow.setLocal(true);
    EXPECT_TRUE(flow.savesLocally());
    flow.found(true);
    flow.chose(Route::cloud);
    EXPECT_FALSE(flow.savesLocally());
    flow.chose(Route::mac);
    EXPECT_TRUE(flow.savesLocally());
    flow.setLocal(false);
    EXPECT_FALSE(flow.savesLocally());
}

TEST(ConnectFlowTest, ProgressOfTheCloudWay)
{
    ConnectFlow codex = cloudFlow(ConnectRuntime::codex);
    const QString start = u"Start a sign-in in the cloud"_s;
    const QString vault = u"Save it in the vault"_s;
    // The list keeps three steps throughout, and the wording of the middle one depends on the
    // state and the runtime: Codex enters a code on the page while waiting and pastes one when a
    // code is needed, and Claude approves in the browser.
    EXPECT_EQ(codex.progress(),
        (QList<ConnectStep> { { start, StepState::now }, { u"Enter the code on the page"_s, StepState::later },
            { vault, StepState::later } }));
    codex.apply(flowTestSession(ConnectSession::State::waiting), kFlowTestUnnamed);
    EXPECT_EQ(codex.progress(),
        (QList<ConnectStep> { { start, StepState::done }, { u"Enter the code on the page"_s, StepState::now },
            { vault, StepState::later } }));
    codex.apply(flowTestSession(ConnectSession::State::needsCode), kFlowTestUnnamed);
    EXPECT_EQ(codex.progress(),
        (QList<ConnectStep> { { start, StepState::done }, { u"Paste the code from the page"_s, StepState::now },
            { vault, StepState::later } }));
    // Saving moves the current step to the last place, whichever cloud state came before.
    codex.saving();
    EXPECT_EQ(codex.progress().at(2), (ConnectStep { vault, StepState::now }));
    codex.saved(u"Codex (Connect)"_s);
    for (const ConnectStep &step : codex.progress())
        EXPECT_EQ(step.state, StepState::done);
    codex.failed(u"No."_s);
    // A failed flow shows no steps at all, so none is left marked as current.
    EXPECT_TRUE(codex.progress().isEmpty());

    ConnectFlow claude = cloudFlow(ConnectRuntime::claude);
    claude.apply(flowTestSession(ConnectSession::State::waiting), kFlowTestUnnamed);
    EXPECT_EQ(claude.progress().at(1), (ConnectStep { u"Approve it in your browser"_s, StepState::now }));
}

TEST(ConnectFlowTest, ProgressOfTheSignInOnThisComputer)
{
    ConnectFlow flow(ConnectRuntime::codex);
    flow.found(true);
    flow.chose(Route::mac);
    // The first step counts as done as soon as this way is chosen, so the browser step is the
    // current one from the start.
    EXPECT_EQ(flow.progress(),
        (QList<ConnectStep> { { u"Codex\u2019s sign-in started on this computer"_s, StepState::done },
            { u"Approve it in your browser"_s, StepState::now }, { u"Save it"_s, StepState::later } }));
    flow.saving();
    EXPECT_EQ(flow.progress().at(2).state, StepState::now);
    flow.failed(u"No."_s);
    EXPECT_TRUE(flow.progress().isEmpty());

    // A key is saved without steps, so the list stays empty even while saving.
    ConnectFlow keyed(ConnectRuntime::claude);
    keyed.chose(Route::key);
    keyed.saving();
    EXPECT_TRUE(keyed.progress().isEmpty());
}

TEST(ConnectFlowTest, FallbackToTheCloudOnlyWhenTheToolStoppedAtOnce)
{
    ConnectFlow claude(ConnectRuntime::claude);
    // The flag says whether the tool stopped at once. The form that takes a failure derives the
    // same answer from its case, so exitedAtOnce acts like true and a timeout like false.
    EXPECT_EQ(claude.fallback(true), Route::cloud);
    EXPECT_EQ(claude.fallback(false), std::nullopt);
    EXPECT_EQ(claude.fallback(ConnectFailure(ConnectFailure::exitedAtOnce, ConnectRuntime::claude)), Route::cloud);
    EXPECT_EQ(claude.fallback(ConnectFailure(ConnectFailure::timedOut, ConnectRuntime::claude)), std::nullopt);
    claude.cloudAbsent();
    EXPECT_EQ(claude.fallback(true), std::nullopt);
    // OpenCode has no cloud sign-in to fall back to, although its cloudOffered() starts out true.
    EXPECT_EQ(ConnectFlow(ConnectRuntime::opencode).fallback(true), std::nullopt);
}

TEST(ConnectFlowTest, AbsentMeansExactlyNotDeployedOrNotFound)
{
    EXPECT_TRUE(ConnectFlow::isAbsent(CloudFailure(u"not_deployed"_s, std::nullopt)));
    EXPECT_TRUE(ConnectFlow::isAbsent(CloudFailure(u"Not Found"_s, u"detail"_s)));
    // The comparison is exact, including upper and lower case. Leaving out not_found matters,
    // because that is the code for an unknown session and must not withdraw the whole cloud way.
    for (const QString &code : { u"NOT_DEPLOYED"_s, u"not found"_s, u"not_found"_s, u"Not_Found"_s, u"unavailable"_s })
        EXPECT_FALSE(ConnectFlow::isAbsent(CloudFailure(code, std::nullopt))) << code.toStdString();
    // The type counts as well as the text: the same words in another exception do not mean that
    // the platform lacks the sign-in.
    EXPECT_FALSE(ConnectFlow::isAbsent(DecodingError(QString(), u"not_deployed"_s)));
    EXPECT_FALSE(ConnectFlow::isAbsent(std::runtime_error("not_deployed")));

    EXPECT_TRUE(ConnectFlow::isAbsent(std::make_exception_ptr(CloudFailure(u"not_deployed"_s, std::nullopt))));
    // An exception pointer may hold anything, here a plain number, or nothing at all, and both
    // have to give false without throwing.
    EXPECT_FALSE(ConnectFlow::isAbsent(std::make_exception_ptr(42)));
    EXPECT_FALSE(ConnectFlow::isAbsent(std::exception_ptr()));
}

TEST(ConnectFlowTest, TheTimeConstants)
{
    EXPECT_EQ(ConnectFlow::pollInterval, std::chrono::milliseconds(1500));
    // The timeout message says "10 minutes" in plain text, so a change to these limits has to be
    // made there as well.
    EXPECT_EQ(ConnectFlow::cloudLimit, std::chrono::minutes(10));
    EXPECT_EQ(ConnectFlow::macLimit, std::chrono::minutes(10));
}

TEST(ConnectFlowTest, KeyOptionsAreComparedByEveryField)
{
    const ConnectKeyOption groq = flowTestOption(u"groq"_s);
    // Differs from the real option in its title alone, which shows that the provider is not enough
    // to make two options equal.
    const ConnectKeyOption otherTitle(
        groq.provider(), u"Groq Cloud"_s, groq.link(), groq.credentialName(), groq.keyName());
    EXPECT_NE(Phase::key(groq), Phase::key(otherTitle));
    EXPECT_EQ(Phase::key(groq), Phase::key(flowTestOption(u"groq"_s)));
    EXPECT_NE(Phase::cloudWaiting(std::nullopt, std::nullopt),
        Phase::cloudWaiting(QUrl(u"https://claude.ai/"_s), std::nullopt));
    // The same text in a different case is still a different phase.
    EXPECT_NE(Phase::done(u"a"_s), Phase::failed(u"a"_s));
}

} // namespace
