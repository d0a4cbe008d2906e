/*
 * Runs FeedbackModel through its phases, from editing through collecting and sending to sent or
 * failed, with scripted facts and a scripted sender in place of the real ones. Facts are gathered
 * on another thread and sends are coroutines, so tests hold either stage with a semaphore or a
 * gate, check the phase, let go and wait until the model is no longer busy. The last two tests
 * swap the scripted sender for the account and check the request its fake platform received, or
 * the failure shown when sign-in is unavailable.
 */
#include "Feedback/FeedbackModel.h"

#include "../Account/LarkwellAccountFixture.h"
#include "Cloud/CloudFailure.h"
#include "Feedback/FeedbackRequest.h"
#include "Support/FixedHostFacts.h"
#include "Support/Gzip.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QFile>
#include <QJsonDocument>
#include <QPromise>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Phase = FeedbackModel::Phase;

// Both the context callback's answer and the row expected in the preview, so the comparison covers
// all its fields.
const FeedbackDiagnostics::Agent agentRow { u"agt-7"_s, u"claude"_s, u"This Computer"_s, u"running"_s };

// Sends into a list; a closed gate holds every send until the test opens it.
class ScriptedSender
{
public:
    // The returned function holds a bare pointer to this object, which must therefore outlive
    // every send. In the fixture the model is declared after the sender and so is destroyed before
    // it.
    FeedbackModel::Sender sender()
    {
        return [this](FeedbackRequest request) { return run(this, std::move(request)); };
    }

    // Close the gate before the send starts: a send looks for it once, on its way in, and one
    // already past that point is not held.
    void closeGate()
    {
        m_gate = std::make_shared<QPromise<void>>();
        m_gate->start();
    }
    // Does nothing when no gate is closed. Sends that start afterwards run straight through.
    void openGate()
    {
        if (m_gate)
            m_gate->finish();
        m_gate.reset();
    }

    QList<FeedbackRequest> sent;
    // What a send answers, or throws.
    std::function<FeedbackReceipt()> answer = [] { return FeedbackReceipt { u"FB-0042"_s }; };

private:
    // Static, with the object and the request as parameters, so both are kept in the coroutine
    // frame and do not depend on the lambda that started it.
    static QCoro::Task<FeedbackReceipt> run(ScriptedSender *self, FeedbackRequest request)
    {
        // Recorded before the wait, so a test can see that a send has begun while the gate still
        // holds it.
        self->sent.append(std::move(request));
        // The local copy keeps the promise alive across the wait, even after openGate() has reset
        // the member.
        if (const std::shared_ptr<QPromise<void>> gate = self->m_gate)
            co_await gate->future();
        // Asked only after the gate opens, so the answer in place at that moment is the one that
        // counts.
        co_return self->answer();
    }

    std::shared_ptr<QPromise<void>> m_gate;
};

// The JSON bytes inside a report's diagnostics text.
QByteArray diagnosticsJson(const FeedbackRequest &request)
{
    // Undoes the two layers in reverse order, base64 first and then gzip. A report without
    // diagnostics and one that does not decompress both give empty bytes.
    if (!request.diagnostics())
        return {};
    return Gzip::decompress(QByteArray::fromBase64(request.diagnostics()->toLatin1())).value_or(QByteArray());
}

// Member order matters here: the model is declared last and so destroyed first, while the sender,
// clock, folder and semaphore its callbacks use still exist.
class FeedbackModelTest : public ::testing::Test
{
protected:
    // Writes one log and one crash file into the temporary folder, so the collected diagnostics
    // can be compared exactly.
    FeedbackModel::Sources sources()
    {
        FeedbackModel::Sources made;
        made.host = host;
        made.version = u"0.4.1"_s;
        made.build = u"412"_s;
        made.bundle = u"larkwell"_s;
        made.agentdLog = folder.write(u"agentd/agentd.log"_s, "agentd listening on /run/agentd.sock\n");
        folder.write(u"crashes/Larkwell-1.ips"_s, "frame 0");
        made.crashFolders = { folder.filePath(u"crashes"_s) };
        // Serves as the probe for gathering: it counts each run before it blocks, so a held run is
        // already counted.
        made.errors = [this] {
            ++gatherings;
            if (holdGathering)
                gatheringGate.acquire();
            return QStringList { u"2026-01-01T11:00:00Z [cloud] refused"_s };
        };
        // Reads the member when called, so a test may change or reset the value after sources()
        // has returned.
        made.freeDisk = [this] { return freeDisk; };
        made.clock = clock;
        return made;
    }

    // The previous model is destroyed when the new one is assigned, so a reference from an earlier
    // call must not be used after the next. The scripted sender and the counters carry on across
    // calls.
    FeedbackModel &make(FeedbackKind kind = FeedbackKind::problem)
    {
        model = std::make_unique<FeedbackModel>(
            kind,
            [this] {
                ++contextCalls;
                return FeedbackModel::Context { { agentRow }, u"ready, 2 agents"_s };
            },
            FeedbackModel::Services { sources(), scripted.sender() });
        return *model;
    }

    bool settle(const std::function<bool()> &condition) { return spinFor(condition); }
    // Looks at the fixture's current model and needs one to be there. A test that gives its model
    // away has to wait with settle() on something else.
    bool settled()
    {
        return spinFor([this] { return !model->busy(); });
    }

    std::shared_ptr<FixedHostFacts> host = std::make_shared<FixedHostFacts>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    TempDir folder;
    ScriptedSender scripted;
    // Atomic, like holdGathering, because the gathering thread uses them while the test thread
    // reads or sets them.
    std::atomic<int> gatherings { 0 };
    std::atomic<bool> holdGathering { false };
    // One release lets one held gathering through. With holdGathering still set, the next
    // gathering would block again.
    QSemaphore gatheringGate;
    std::optional<qint64> freeDisk = qint64(1610612736); // 1.5 GiB
    int contextCalls = 0;
    std::unique_ptr<FeedbackModel> model;
};

TEST_F(FeedbackModelTest, AFreshModelIsAnEmptyFormWithAttachOn)
{
    FeedbackModel &model = make(FeedbackKind::feature);
    EXPECT_EQ(model.kind(), FeedbackKind::feature);
    EXPECT_EQ(model.message(), QString());
    EXPECT_TRUE(model.attach());
    EXPECT_FALSE(model.showing());
    EXPECT_EQ(model.shown(), std::nullopt);
    EXPECT_EQ(model.phase(), Phase::editing());
    EXPECT_FALSE(model.busy());
    EXPECT_FALSE(model.canSend());
}

TEST_F(FeedbackModelTest, AMessageOfWhiteSpaceCannotBeSent)
{
    FeedbackModel &model = make();
    // The line separator U+2028 counts as white space too, not just the ASCII blanks.
    model.setMessage(u"  \n\t\u2028 "_s);
    EXPECT_FALSE(model.canSend());
    model.send();
    EXPECT_EQ(model.phase(), Phase::editing());
    // send() has to refuse by itself, before it even asks for the context, and not rely on a
    // disabled button.
    EXPECT_EQ(contextCalls, 0);
    model.setMessage(u" x "_s);
    EXPECT_TRUE(model.canSend());
}

TEST_F(FeedbackModelTest, ThePreviewGathersEveryFactAndOpensTheSheet)
{
    FeedbackModel &model = make();
    QSignalSpy showing(&model, &FeedbackModel::showingChanged);
    // The gathering thread held, so a fast machine cannot finish collecting before the check.
    holdGathering = true;
    model.showWhatIsSent();
    EXPECT_EQ(model.phase(), Phase::collecting());
    EXPECT_TRUE(model.busy());
    // The context is read within the call itself, before gathering has finished, which is why a
    // plain int is enough for the counter.
    EXPECT_EQ(contextCalls, 1);
    gatheringGate.release();
    ASSERT_TRUE(settled());
    holdGathering = false;

    EXPECT_EQ(model.phase(), Phase::editing());
    EXPECT_TRUE(model.showing());
    EXPECT_EQ(showing.size(), 1);
    ASSERT_TRUE(model.shown());
    const FeedbackDiagnostics &diagnostics = model.shown()->diagnostics;
    EXPECT_EQ(model.shown()->text, QString::fromUtf8(diagnostics.json()));
    // 1,610,612,736 bytes are shown as 1.5 GB because the divisor is 1024 cubed; a divisor of 10
    // to the ninth would give 1.6. The thisMac entry is the status text from the context callback.
    const QMap<QString, QString> summary {
        { u"version"_s, u"0.4.1"_s },
        { u"build"_s, u"412"_s },
        { u"os"_s, u"Linux 12"_s },
        { u"model"_s, u"LENOVO ThinkPad X13 Gen 4"_s },
        { u"thisMac"_s, u"ready, 2 agents"_s },
        { u"bundle"_s, u"larkwell"_s },
        { u"freeDisk"_s, u"1.5 GB"_s },
    };
    EXPECT_EQ(diagnostics.summary, summary);
    EXPECT_EQ(diagnostics.agents, QList { agentRow });
    EXPECT_EQ(diagnostics.agentdLog, u"agentd listening on /run/agentd.sock\n"_s);
    EXPECT_EQ(diagnostics.appErrors, QStringList { u"2026-01-01T11:00:00Z [cloud] refused"_s });
    ASSERT_EQ(diagnostics.crashes.size(), 1);
    EXPECT_EQ(diagnostics.crashes[0].text, u"frame 0"_s);
}

TEST_F(FeedbackModelTest, WithoutAFreeDiskValueTheSummaryHasTheSixOtherKeys)
{
    freeDisk.reset();
    host->systemVersion.reset();
    host->machineModel.reset();
    FeedbackModel::Sources bare = sources();
    bare.version.clear();
    bare.build.clear();
    // Collects on the calling thread without a model, so there is no phase to wait for.
    const FeedbackDiagnostics diagnostics = FeedbackModel::collectNow(bare, {}, QString());
    // A QMap returns its keys sorted, hence the alphabetical list. Only freeDisk loses its key
    // when the value is missing: version and model stay with empty text, and os falls back to
    // "Linux".
    EXPECT_EQ(diagnostics.summary.keys(),
        (QStringList { u"build"_s, u"bundle"_s, u"model"_s, u"os"_s, u"thisMac"_s, u"version"_s }));
    EXPECT_EQ(diagnostics.summary.value(u"version"_s), QString());
    EXPECT_EQ(diagnostics.summary.value(u"os"_s), u"Linux"_s);
    EXPECT_EQ(diagnostics.summary.value(u"model"_s), QString());
}

TEST_F(FeedbackModelTest, ThePreviewedDiagnosticsAreWhatIsSent)
{
    FeedbackModel &model = make();
    model.showWhatIsSent();
    ASSERT_TRUE(settled());
    const QString previewText = model.shown()->text;
    model.setMessage(u"It stopped after the move"_s);
    scripted.closeGate();
    model.send();
    // With a preview at hand the send skips collecting and is in the sending phase as soon as
    // send() returns. The closed gate keeps it there for the check.
    EXPECT_EQ(model.phase(), Phase::sending());
    scripted.openGate();
    ASSERT_TRUE(settled());

    EXPECT_EQ(model.phase(), Phase::sent(u"FB-0042"_s));
    // One gathering for both preview and send proves that the report reuses the previewed facts,
    // so the person sends what they read.
    EXPECT_EQ(gatherings.load(), 1);
    ASSERT_EQ(scripted.sent.size(), 1);
    EXPECT_EQ(scripted.sent[0].message(), u"It stopped after the move"_s);
    EXPECT_EQ(QString::fromUtf8(diagnosticsJson(scripted.sent[0])), previewText);
    EXPECT_EQ(scripted.sent[0].app(), FeedbackApp(u"0.4.1"_s, u"412"_s, u"Linux 12"_s, u"LENOVO ThinkPad X13 Gen 4"_s));
}

TEST_F(FeedbackModelTest, TurningAttachOffDropsThePreviewAndASendGathersAfresh)
{
    FeedbackModel &model = make();
    model.showWhatIsSent();
    ASSERT_TRUE(settled());
    QSignalSpy shown(&model, &FeedbackModel::shownChanged);
    model.setAttach(false);
    EXPECT_EQ(model.shown(), std::nullopt);
    EXPECT_EQ(shown.size(), 1);

    // Turning attach back on does not restore the dropped preview, so this send has to gather a
    // second time.
    model.setAttach(true);
    model.setMessage(u"with fresh facts"_s);
    model.send();
    ASSERT_TRUE(settled());
    EXPECT_EQ(gatherings.load(), 2);
    ASSERT_EQ(scripted.sent.size(), 1);
    EXPECT_EQ(FeedbackDiagnostics::decode(diagnosticsJson(scripted.sent[0])).summary.value(u"thisMac"_s),
        u"ready, 2 agents"_s);
}

TEST_F(FeedbackModelTest, AProblemWithAttachOffGoesWithoutDiagnostics)
{
    FeedbackModel &model = make();
    model.setAttach(false);
    model.setMessage(u"without"_s);
    model.send();
    ASSERT_TRUE(settled());
    // The facts are not even gathered when they would not be sent.
    EXPECT_EQ(gatherings.load(), 0);
    ASSERT_EQ(scripted.sent.size(), 1);
    EXPECT_EQ(scripted.sent[0].diagnostics(), std::nullopt);
}

TEST_F(FeedbackModelTest, AFeatureRequestNeverCarriesDiagnostics)
{
    FeedbackModel &model = make(FeedbackKind::feature);
    model.setMessage(u"Split panes"_s);
    model.send();
    ASSERT_TRUE(settled());
    EXPECT_EQ(gatherings.load(), 0);
    ASSERT_EQ(scripted.sent.size(), 1);
    EXPECT_EQ(scripted.sent[0].diagnostics(), std::nullopt);

    // The harder case: facts were already gathered for a problem report, and changing the kind
    // must still keep them out of the request. The sender's list carries over from the first
    // model, so this report is at index 1.
    FeedbackModel &switched = make(FeedbackKind::problem);
    switched.showWhatIsSent();
    ASSERT_TRUE(settled());
    switched.setKind(FeedbackKind::feature);
    switched.setMessage(u"Split panes"_s);
    switched.send();
    ASSERT_TRUE(settled());
    ASSERT_EQ(scripted.sent.size(), 2);
    EXPECT_EQ(scripted.sent[1].kind(), FeedbackKind::feature);
    EXPECT_EQ(scripted.sent[1].diagnostics(), std::nullopt);
}

TEST_F(FeedbackModelTest, NothingStartsWhileCollectingOrSending)
{
    FeedbackModel &model = make();
    model.setMessage(u"hello"_s);
    holdGathering = true;
    model.showWhatIsSent();
    EXPECT_FALSE(model.canSend());
    // Both calls fall while the preview is still collecting and must be ignored, not queued; the
    // context count stays at 1.
    model.send();
    model.showWhatIsSent();
    EXPECT_EQ(model.phase(), Phase::collecting());
    EXPECT_EQ(contextCalls, 1);
    gatheringGate.release();
    ASSERT_TRUE(settled());
    holdGathering = false;

    scripted.closeGate();
    model.send();
    // The send is recorded before it waits at the gate, so the list fills while the phase is still
    // sending.
    ASSERT_TRUE(settle([this] { return scripted.sent.size() == 1; }));
    model.showWhatIsSent();
    model.send();
    EXPECT_EQ(model.phase(), Phase::sending());
    // One context call belongs to the preview and one to the send that started. The two calls
    // refused during sending add none.
    EXPECT_EQ(contextCalls, 2);
    scripted.openGate();
    ASSERT_TRUE(settled());
    EXPECT_EQ(scripted.sent.size(), 1);
}

TEST_F(FeedbackModelTest, AFailureKeepsTheFormAndTheNextTryClearsIt)
{
    FeedbackModel &model = make();
    model.showWhatIsSent();
    ASSERT_TRUE(settled());
    const std::optional<FeedbackModel::Shown> preview = model.shown();
    model.setMessage(u"again"_s);
    // The return type has to be written out: a body that only throws would deduce void, which does
    // not fit a function returning a receipt.
    scripted.answer = []() -> FeedbackReceipt { throw CloudFailure(u"feedback_rate_limited"_s, std::nullopt); };
    model.send();
    ASSERT_TRUE(settled());
    EXPECT_EQ(model.phase(), Phase::failed(CloudFailure(u"feedback_rate_limited"_s, std::nullopt).userText()));
    EXPECT_EQ(model.message(), u"again"_s);
    EXPECT_TRUE(model.attach());
    EXPECT_EQ(model.shown(), preview);

    // Anything that is not one of ours reads as the general sentence.
    scripted.answer = []() -> FeedbackReceipt { throw std::runtime_error("socket"); };
    model.send();
    ASSERT_TRUE(settled());
    EXPECT_EQ(model.phase(), Phase::failed(CloudFailure(u"feedback_failed"_s, std::nullopt).userText()));

    // The gate holds this third try so that the change from failed to sending can be seen before
    // the receipt arrives.
    scripted.closeGate();
    scripted.answer = [] { return FeedbackReceipt { u"FB-9"_s }; };
    model.send();
    EXPECT_EQ(model.phase(), Phase::sending());
    scripted.openGate();
    ASSERT_TRUE(settled());
    EXPECT_EQ(model.phase(), Phase::sent(u"FB-9"_s));
}

TEST_F(FeedbackModelTest, APreviewAfterAFailureEndsInEditing)
{
    FeedbackModel &model = make();
    model.setMessage(u"x"_s);
    scripted.answer = []() -> FeedbackReceipt { throw CloudFailure(u"feedback_invalid"_s, std::nullopt); };
    model.send();
    ASSERT_TRUE(settled());
    ASSERT_EQ(model.phase().kind, Phase::Kind::failed);
    // The failure must not come back once collecting ends, although the preview started from the
    // failed phase.
    model.showWhatIsSent();
    ASSERT_TRUE(settled());
    EXPECT_EQ(model.phase(), Phase::editing());
}

TEST_F(FeedbackModelTest, AReportUnderWayIsStillSentWhenTheModelGoes)
{
    FeedbackModel &form = make();
    form.setMessage(u"closing the window now"_s);
    holdGathering = true;
    form.send();
    // Deletes the model while its gathering is held. The unique_ptr gives up ownership so that the
    // object is not deleted twice, and the posted deletion is then delivered at once, before the
    // gathering is let go. The report must therefore finish without the model.
    form.deleteLater();
    (void)model.release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gatheringGate.release();
    ASSERT_TRUE(settle([this] { return scripted.sent.size() == 1; }));
    EXPECT_EQ(scripted.sent[0].message(), u"closing the window now"_s);
}

// Sending through the account: the fake platform's answer and what it received.
class FeedbackModelAccountTest : public LarkwellAccountFixture
{
};

TEST_F(FeedbackModelAccountTest, TheAccountSendsTheReportAndTheReferenceComesBack)
{
    store(validTokens());
    LarkwellAccount &signedIn = make();
    runTask(signedIn.restore());
    ASSERT_TRUE(signedIn.user());

    TempDir folder;
    FeedbackModel::Services services = FeedbackModel::Services::system(signedIn);
    // Replaces the sources that would read this machine's own log, crash reports and errors. The
    // log path names a file that was not created and the crash folder is empty, and the report
    // must go out all the same.
    services.sources.agentdLog = folder.filePath(u"agentd.log"_s);
    services.sources.crashFolders = { folder.path() };
    services.sources.errors = [] { return QStringList(); };
    // The context callback is left empty, which the model has to accept.
    FeedbackModel model(FeedbackKind::problem, {}, std::move(services));
    model.setMessage(u"  The board froze  "_s);
    model.send();
    ASSERT_TRUE(spinFor([&model] { return !model.busy(); }));
    EXPECT_EQ(model.phase(), Phase::sent(u"FB-0001"_s));

    const QList<RecordedRequest> sent = fake.requests();
    // Looked up by path because restoring the account may have made requests of its own.
    const auto upload = std::find_if(
        sent.begin(), sent.end(), [](const RecordedRequest &request) { return request.path == u"/v1/feedback"_s; });
    ASSERT_NE(upload, sent.end());
    const QJsonObject body = QJsonDocument::fromJson(upload->body).object();
    // The two spaces at either end are trimmed on the way out.
    EXPECT_EQ(body.value(u"message"_s).toString(), u"The board froze"_s);
    EXPECT_TRUE(body.value(u"app"_s).toObject().value(u"os"_s).toString().startsWith(u"Linux"_s));
    // value() throws when the bytes do not decompress, so a badly packed report fails the test
    // here.
    const QByteArray json
        = Gzip::decompress(QByteArray::fromBase64(body.value(u"diagnostics"_s).toString().toLatin1())).value();
    EXPECT_TRUE(FeedbackDiagnostics::decode(json).summary.contains(u"bundle"_s));
}

TEST_F(FeedbackModelAccountTest, WithoutASignInServiceTheFailureSaysSo)
{
    LarkwellAccount &unavailable = make(std::nullopt);
    FeedbackModel::Services services = FeedbackModel::Services::system(unavailable);
    services.sources.errors = [] { return QStringList(); };
    // A feature request gathers nothing, so the only thing that can fail is the send through the
    // account.
    FeedbackModel model(FeedbackKind::feature, {}, std::move(services));
    model.setMessage(u"dark mode"_s);
    model.send();
    ASSERT_TRUE(spinFor([&model] { return !model.busy(); }));
    EXPECT_EQ(model.phase(), Phase::failed(u"Account sign-in isn’t available in this build."_s));
}

} // namespace
} // namespace quenby::test
