/*
 * Runs the merge model against a fake platform and compares three things: what the model holds,
 * which requests it sent, and what the fake holds afterwards. A typical test adds a merge to the
 * fake, takes its model from a registry keyed by merge id, loads it, then selects or resolves
 * files. Requests sent while arranging are dropped with clearRequests, so later counts cover the
 * step under test alone. Coroutines are run to their end with runTask, or parked on a hold so that
 * the state halfway can be read. The registry is static and outlives a test, so the fixture has to
 * empty it.
 */
#include "Shell/Models/PlatformMergeModel.h"

#include "Cloud/CloudFailure.h"
#include "Placement/MergeEndpoints.h"
#include "Placement/PlatformMergeWords.h"

#include "Quenby/Shell/PlatformAreaFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <stop_token>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kMergingAgent = u"agt-00000000e001"_s;

using MergeFile = FakeMergesArea::File;
using MergeConflict = FakeMergesArea::Conflict;

// A text conflict whose sides each hold one line naming the side.
MergeConflict textConflict(const QString &path, bool current = true)
{
    // Each side names both itself and its path, so a text found later tells which file and which
    // side it came from: for b.txt the sides are "ours of b.txt" and "theirs of b.txt". A mix-up
    // between two files can't pass unnoticed.
    MergeConflict made;
    made.path = path;
    made.base = MergeFile { "base\n" };
    made.ours = MergeFile { "ours of " + path.toUtf8() + '\n' };
    made.theirs = MergeFile { "theirs of " + path.toUtf8() + '\n' };
    // Left empty, the conflict has no file in the folder at the moment. A resolve then has no
    // bytes to take an id from and sends the word none as its seen value.
    if (current)
        made.current = MergeFile { "<<<<<<<\nours\n=======\ntheirs\n>>>>>>>\n" };
    return made;
}

// One agent with a move merge of its work into the person's folder, over a platform model that
// knows the platform is there; the merge registry starts and ends empty.
class PlatformMergeModelTest : public PlatformAreaFixture
{
protected:
    void SetUp() override
    {
        // A model left over under an equal merge id would be handed out again by mergeModel, with
        // its old choice and cached sides.
        PlatformMergeModel::forgetAll();
        addAgent(kMergingAgent, u"idle"_s, u"Scout"_s);
        shown();
    }

    void TearDown() override { PlatformMergeModel::forgetAll(); }

    // Returns the id under which the fake keeps the merge. The same id is the registry's key and a
    // part of the request paths that the holds below are set on.
    QString addMerge(QList<MergeConflict> conflicts)
    {
        return merges.addMoveMerge(kMergingAgent, FakeMergesArea::Plan { 3, std::move(conflicts), {} });
    }

    // Goes through the registry: calling it again with the same id answers the same object, until
    // the registry is emptied or a seeded model takes the id.
    std::shared_ptr<PlatformMergeModel> mergeModel(const QString &merge)
    {
        return PlatformMergeModel::model(kMergingAgent, merge, *model);
    }

    // Settles a conflict behind the model's back, as another window would.
    void settleElsewhere(const QString &merge, const QString &path, PlatformResolution take)
    {
        // The sides are read first because a resolve must carry the seen value of the file as it
        // stands now; an outdated one is refused with conflict_changed. Both calls go straight to
        // the endpoints, so the model's cache and choice stay as they were, but the fake records
        // them like any other request.
        const PlatformConflictSides read
            = runTask(MergeEndpoints::conflict(model->client(), kMergingAgent, merge, path));
        runTask(MergeEndpoints::resolve(
            model->client(), kMergingAgent, merge, path, take, PlatformMergeWords::seen(read), std::nullopt));
    }

    // The paths whose sides were asked for, in order.
    [[nodiscard]] QStringList sidesRead() const
    {
        // Keeps the raw query of each read, so an entry looks like path=b.txt and not b.txt. The
        // suffix test leaves out reads of the merge itself and the resolves, which share the
        // prefix.
        QStringList paths;
        for (const RecordedRequest &request : requestsTo(u"/v1/platform/agents/"_s)) {
            if (request.path.endsWith(u"/conflict"_s))
                paths.append(QString::fromUtf8(request.query));
        }
        return paths;
    }

    // Looks at everything recorded since the last clearRequests. Method and suffix together pick
    // out the resolves, so the read of the next file and the refresh that follow one are not
    // counted.
    [[nodiscard]] QList<RecordedRequest> resolvesSent() const
    {
        QList<RecordedRequest> sent;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == "POST" && request.path.endsWith(u"/resolve"_s))
                sent.append(request);
        }
        return sent;
    }

    // Builds the expected sentence from the error code, without a detail, through the class that
    // words failures. The tests thus hold codes and stay right when the wording changes.
    [[nodiscard]] static QString sentenceOf(const QString &code) { return CloudFailure(code, std::nullopt).userText(); }
};

} // namespace

TEST_F(PlatformMergeModelTest, LoadChoosesTheFirstOpenFileElseTheFirstFileElseNothing)
{
    const struct
    {
        const char *name;
        QStringList paths;
        QStringList settled;
        // Empty when the merge has no conflicts: there is no file to choose, and the load must not
        // read sides either.
        std::optional<QString> chosen;
        // Holds one entry at most, since a load reads the sides of the file it chooses and leaves
        // the others until they are selected.
        QStringList read;
    } cases[] = {
        { "a settled, b open", { u"a.txt"_s, u"b.txt"_s }, { u"a.txt"_s }, u"b.txt"_s, { u"path=b.txt"_s } },
        { "both settled", { u"a.txt"_s, u"b.txt"_s }, { u"a.txt"_s, u"b.txt"_s }, u"a.txt"_s, { u"path=a.txt"_s } },
        { "no conflicts", {}, {}, std::nullopt, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<MergeConflict> conflicts;
        for (const QString &path : c.paths)
            conflicts.append(textConflict(path));
        const QString id = addMerge(conflicts);
        for (const QString &path : c.settled)
            settleElsewhere(id, path, PlatformResolution::ours);
        // Settling elsewhere went over the same fake and read sides of its own. Without this, the
        // second case would find those reads of a.txt and b.txt before the one the load makes.
        fake.clearRequests();

        const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
        runTask(merge->load());

        ASSERT_TRUE(merge->merge());
        EXPECT_EQ(merge->merge()->id, id);
        EXPECT_EQ(merge->selected(), c.chosen);
        EXPECT_EQ(sidesRead(), c.read);
        EXPECT_EQ(merge->shown().has_value(), c.chosen.has_value());
        // The expectation above does not end the test when it fails, so both optionals are checked
        // before they are dereferenced.
        if (c.chosen && merge->shown()) {
            EXPECT_EQ(merge->shown()->path, *c.chosen);
        }
        EXPECT_FALSE(merge->failure());
    }
}

// By the rule for a first load, the second one would go to a.txt, the file still open. Ending on
// b.txt shows that a choice already made comes before the search for an open file.
TEST_F(PlatformMergeModelTest, ASecondLoadKeepsTheChosenFileAndReadsItsSidesAgain)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s), textConflict(u"b.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    runTask(merge->select(u"b.txt"_s));
    ASSERT_TRUE(merge->shown());
    // Settled elsewhere in between: the file stays chosen all the same.
    settleElsewhere(id, u"b.txt"_s, PlatformResolution::theirs);
    fake.clearRequests();

    runTask(merge->load());

    EXPECT_EQ(merge->selected(), u"b.txt"_s);
    EXPECT_EQ(sidesRead(), QStringList { u"path=b.txt"_s });
    // The sides of the file not chosen were dropped with the cache.
    EXPECT_EQ(merge->sides().keys(), QStringList { u"b.txt"_s });
    // Path, current side and text are optional one inside the other. The assertion stops the test
    // at the first empty one, so the dereference below has a value.
    ASSERT_TRUE(merge->shown() && merge->shown()->current && merge->shown()->current->text);
    // Taking theirs has put that side into the folder. Sides left over in the cache would still
    // show the conflict markers here.
    EXPECT_EQ(*merge->shown()->current->text, u"theirs of b.txt\n"_s);
    ASSERT_TRUE(merge->merge());
    EXPECT_EQ(merge->merge()->conflicts.at(1).resolved, PlatformResolution::theirs);
}

TEST_F(PlatformMergeModelTest, ACachedSelectSendsNothingAndKeepsAnEarlierFailure)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s), textConflict(u"b.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    // From here on reads of sides fail, while those of a.txt are cached by the load already. That
    // difference is what the next two selects rely on.
    merges.force(FakeMergesArea::Route::conflict, FakeResponse::error(404, u"conflict_not_found"_s));

    // The choice moves to b.txt before its sides are known and stays there when the read fails.
    // The page then has a chosen file, nothing to show and a sentence saying why.
    runTask(merge->select(u"b.txt"_s));
    EXPECT_EQ(merge->selected(), u"b.txt"_s);
    EXPECT_FALSE(merge->shown());
    EXPECT_EQ(merge->failure(), sentenceOf(u"conflict_not_found"_s));

    fake.clearRequests();
    // Going back to a.txt is answered from the cache. As nothing was asked, nothing has succeeded
    // either, so the sentence about b.txt stays.
    runTask(merge->select(u"a.txt"_s));
    EXPECT_TRUE(fake.requests().isEmpty());
    ASSERT_TRUE(merge->shown());
    EXPECT_EQ(merge->shown()->path, u"a.txt"_s);
    EXPECT_EQ(merge->failure(), sentenceOf(u"conflict_not_found"_s));

    merges.force(FakeMergesArea::Route::conflict, std::nullopt);
    // The failed read put nothing in the cache, so selecting b.txt once more asks again. This time
    // the read succeeds, and that clears the sentence.
    runTask(merge->select(u"b.txt"_s));
    ASSERT_TRUE(merge->shown());
    EXPECT_EQ(merge->shown()->path, u"b.txt"_s);
    EXPECT_FALSE(merge->failure());
}

TEST_F(PlatformMergeModelTest, AFailedLoadKeepsTheMergeItReadAndShowsTheSentence)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    // A copy by value, taken before the failing load, so the comparison below is against the
    // earlier state and not against the model itself.
    const std::optional<PlatformMerge> before = merge->merge();
    ASSERT_TRUE(before);
    merges.force(FakeMergesArea::Route::read, FakeResponse::error(404, u"merge_not_found"_s));

    runTask(merge->load());

    EXPECT_EQ(merge->merge(), before);
    EXPECT_EQ(merge->failure(), sentenceOf(u"merge_not_found"_s));
    // The cache went before the read; nothing read it again.
    EXPECT_TRUE(merge->sides().isEmpty());
}

TEST_F(PlatformMergeModelTest, AStoppedLoadChangesNothingMore)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    // Holds the read of the merge, the first thing the load waits for. Stopping here catches the
    // load before it has a merge, a choice or any sides.
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("GET", u"/v1/platform/agents/"_s + kMergingAgent + u"/merges/"_s + id);
    std::stop_source stop;

    QCoro::Task<void> loading = merge->load(stop.get_token());
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    stop.request_stop();
    // The hold is not released in this test, so the task ends because of the stop and not because
    // an answer came.
    runTask(std::move(loading));

    EXPECT_FALSE(merge->merge());
    EXPECT_FALSE(merge->selected());
    // Being stopped is not a failure: the load leaves no sentence behind, just as it leaves no
    // merge and no choice.
    EXPECT_FALSE(merge->failure());
    EXPECT_TRUE(sidesRead().isEmpty());
}

TEST_F(PlatformMergeModelTest, OverlappingReadsOfSidesEachLandUnderTheirOwnFile)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s), textConflict(u"b.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    const QString conflictPath = u"/v1/platform/agents/"_s + kMergingAgent + u"/merges/"_s + id + u"/conflict"_s;
    // A load empties the cache, then its read of a.txt and a select of b.txt are both held
    // and answered out of order.
    const std::shared_ptr<FakePlatform::Hold> first = fake.hold("GET", conflictPath);
    QCoro::Task<void> loading = merge->load();
    ASSERT_TRUE(spinFor([&] { return first->waiting() == 1; }));
    // Both files are read under one path, with the name in the query, so a hold can't tell them
    // apart. The order does it: the first hold has already caught the load's read of a.txt, and
    // this later one catches the read that the select sends.
    const std::shared_ptr<FakePlatform::Hold> second = fake.hold("GET", conflictPath);
    QCoro::Task<void> selecting = merge->select(u"b.txt"_s);
    ASSERT_TRUE(spinFor([&] { return second->waiting() == 1; }));
    EXPECT_TRUE(merge->sides().isEmpty());

    second->release();
    runTask(std::move(selecting));
    first->release();
    runTask(std::move(loading));

    // The answer for a.txt came last, after the person had moved on. It fills the cache but must
    // not pull the choice back.
    EXPECT_EQ(merge->selected(), u"b.txt"_s);
    // The keys come from a QMap and are sorted, so this order says nothing about which answer
    // arrived first.
    ASSERT_EQ(merge->sides().keys(), (QStringList { u"a.txt"_s, u"b.txt"_s }));
    EXPECT_EQ(merge->sides().value(u"a.txt"_s).path, u"a.txt"_s);
    ASSERT_TRUE(merge->shown() && merge->shown()->ours && merge->shown()->ours->text);
    EXPECT_EQ(*merge->shown()->ours->text, u"ours of b.txt\n"_s);
}

TEST_F(PlatformMergeModelTest, ResolveWithNothingToSettleOrWhileWorkingDoesNothing)
{
    const struct
    {
        const char *name;
        // Brings the model to the state; answers the requests it expects to have been sent.
        std::function<qsizetype(PlatformMergeModel &, const QString &)> prepare;
    } cases[] = {
        { "nothing chosen", [](PlatformMergeModel &, const QString &) { return qsizetype(0); } },
        { "sides unread",
            [this](PlatformMergeModel &merge, const QString &) {
                // Fails the sides alone. The merge itself is read, so a.txt is chosen but has no
                // sides, and a resolve would have no seen value to send.
                merges.force(FakeMergesArea::Route::conflict, FakeResponse::error(500, u"unavailable"_s));
                runTask(merge.load());
                // The route works again before the resolve is tried, so it is the missing sides
                // that hold the resolve back and not a platform that refuses.
                merges.force(FakeMergesArea::Route::conflict, std::nullopt);
                return qsizetype(0);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = addMerge({ textConflict(u"a.txt"_s) });
        const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
        c.prepare(*merge, id);
        // In the second case the failed read has left a sentence. A resolve that does nothing must
        // neither clear it nor put another in its place.
        const std::optional<QString> failureBefore = merge->failure();
        fake.clearRequests();

        // An empty answer is also what a successful resolve gives, so it proves nothing alone. The
        // request count below tells a dropped call from one that went through.
        EXPECT_EQ(runTask(merge->resolve(PlatformResolution::ours)), std::nullopt);
        EXPECT_TRUE(fake.requests().isEmpty());
        EXPECT_EQ(merge->failure(), failureBefore);
        EXPECT_FALSE(merge->working());
    }

    // While one resolve is on its way, a second is dropped.
    const QString id = addMerge({ textConflict(u"a.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    const std::shared_ptr<FakePlatform::Hold> held
        = fake.hold("POST", u"/v1/platform/agents/"_s + kMergingAgent + u"/merges/"_s + id + u"/resolve"_s);
    QCoro::Task<std::optional<QString>> first = merge->resolve(PlatformResolution::ours);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(merge->working());

    // Runs to its end while the first is still held, so it does not queue behind it. The one
    // recorded body, with ours in it, shows that the later choice was dropped and not sent
    // afterwards.
    EXPECT_EQ(runTask(merge->resolve(PlatformResolution::theirs)), std::nullopt);
    held->release();
    EXPECT_EQ(runTask(std::move(first)), std::nullopt);
    ASSERT_EQ(resolvesSent().size(), 1);
    EXPECT_EQ(bodyOf(resolvesSent().first()).value(u"take"_s).toString(), u"ours"_s);
    EXPECT_FALSE(merge->working());
}

TEST_F(PlatformMergeModelTest, EditedTextIsSentUpToTheLimitInUtf8Bytes)
{
    // Two bytes a character, so a count of characters would let both through.
    const QString atLimit = QString(PlatformMergeWords::editLimit / 2, QChar(0x00e9));
    // By the case names the limit is 524,288 bytes. The first text is 262,144 characters of two
    // bytes each, exactly the limit; the added x makes 262,145 characters and 524,289 bytes, one
    // too many.
    const struct
    {
        const char *name;
        QString content;
        bool sent;
    } cases[] = {
        { "524,288 bytes", atLimit, true },
        { "524,289 bytes", atLimit + u'x', false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = addMerge({ textConflict(u"big.txt"_s) });
        const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
        runTask(merge->load());
        fake.clearRequests();

        const std::optional<QString> answer = runTask(merge->resolve(PlatformResolution::edited, c.content));

        EXPECT_FALSE(merge->working());
        if (c.sent) {
            EXPECT_EQ(answer, std::nullopt);
            ASSERT_EQ(resolvesSent().size(), 1);
            EXPECT_EQ(bodyOf(resolvesSent().first()).value(u"content"_s).toString(), c.content);
            EXPECT_EQ(merges.current(id, u"big.txt"_s), c.content.toUtf8());
            EXPECT_FALSE(merge->failure());
        } else {
            const QString tooLarge = u"This file is too large to edit here. Fix it in the terminal, then choose "
                                     u"I fixed it in the terminal."_s;
            // The same sentence is both returned and kept as the model's failure, so the caller
            // and a page watching the model say the same.
            EXPECT_EQ(answer, tooLarge);
            EXPECT_EQ(merge->failure(), tooLarge);
            // The size is checked before anything goes out. The sides stay in place too, so the
            // person can choose another way to settle the file.
            EXPECT_TRUE(fake.requests().isEmpty());
            EXPECT_TRUE(merge->shown());
        }
    }
}

TEST_F(PlatformMergeModelTest, EachChoiceSendsItsRawTakeTheSeenIdAndContentOnlyWhenEdited)
{
    const struct
    {
        const char *name;
        PlatformResolution take;
        bool current;
        // The word that goes into the request. It is not the enumerator's name in each case: asIs
        // travels as as-is.
        QString raw;
        std::optional<QString> sentContent;
        // What the fake's folder holds once the choice is carried out. For as-is that is the file
        // as it was, markers included, since the choice accepts the current content.
        QByteArray afterwards;
    } cases[] = {
        { "ours", PlatformResolution::ours, true, u"ours"_s, std::nullopt, "ours of f.txt\n" },
        { "theirs", PlatformResolution::theirs, true, u"theirs"_s, std::nullopt, "theirs of f.txt\n" },
        { "edited", PlatformResolution::edited, true, u"edited"_s, u"merged by hand\n"_s, "merged by hand\n" },
        { "as is", PlatformResolution::asIs, true, u"as-is"_s, std::nullopt,
            "<<<<<<<\nours\n=======\ntheirs\n>>>>>>>\n" },
        { "ours, no file there now", PlatformResolution::ours, false, u"ours"_s, std::nullopt, "ours of f.txt\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = addMerge({ textConflict(u"f.txt"_s, c.current) });
        const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
        runTask(merge->load());
        fake.clearRequests();

        // Content handed with a choice that is not `edited` stays home.
        const std::optional<QString> answer = runTask(merge->resolve(c.take, u"merged by hand\n"_s));

        EXPECT_EQ(answer, std::nullopt);
        ASSERT_EQ(resolvesSent().size(), 1);
        const QJsonObject body = bodyOf(resolvesSent().first());
        EXPECT_EQ(body.value(u"path"_s).toString(), u"f.txt"_s);
        EXPECT_EQ(body.value(u"take"_s).toString(), c.raw);
        // The id is taken from the bytes that textConflict put in the current side, so the two
        // literals must stay equal. When there is no such file, the model has to say none and not
        // leave the field out.
        const QString seen
            = c.current ? FakeMergesArea::objectID("<<<<<<<\nours\n=======\ntheirs\n>>>>>>>\n") : u"none"_s;
        EXPECT_EQ(body.value(u"seen"_s).toString(), seen);
        // Looks for the key itself, because an empty content would mean an empty file. Choices
        // other than edited must leave the key out.
        EXPECT_EQ(body.contains(u"content"_s), c.sentContent.has_value());
        if (c.sentContent) {
            EXPECT_EQ(body.value(u"content"_s).toString(), *c.sentContent);
        }
        EXPECT_EQ(merges.current(id, u"f.txt"_s), c.afterwards);
        ASSERT_TRUE(merge->merge());
        EXPECT_EQ(merge->merge()->conflicts.first().resolved, c.take);
    }
}

TEST_F(PlatformMergeModelTest, AfterASettledFileTheNextOpenOneIsReadAndWorkingEndsAfterTheRefresh)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s), textConflict(u"b.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    fake.clearRequests();
    QSignalSpy workingChanges(merge.get(), &PlatformMergeModel::workingChanged);
    // The refresh of the agent list is the last step of a resolve. Holding it freezes the model at
    // the point where the file is settled and the next one read, but working has not ended.
    const std::shared_ptr<FakePlatform::Hold> refreshHeld = fake.hold("GET", u"/v1/platform/agents"_s);

    QCoro::Task<std::optional<QString>> resolving = merge->resolve(PlatformResolution::theirs);
    ASSERT_TRUE(spinFor([&] { return refreshHeld->waiting() == 1; }));

    EXPECT_TRUE(merge->working());
    EXPECT_EQ(merge->selected(), u"b.txt"_s);
    ASSERT_TRUE(merge->shown());
    EXPECT_EQ(merge->shown()->path, u"b.txt"_s);
    // The resolve changed a.txt in the folder, so its cached sides no longer hold and are dropped.
    // Selecting it later reads them anew.
    EXPECT_FALSE(merge->sides().contains(u"a.txt"_s));
    ASSERT_TRUE(merge->merge());
    EXPECT_EQ(merge->merge()->open().size(), 1);

    refreshHeld->release();
    EXPECT_EQ(runTask(std::move(resolving)), std::nullopt);
    EXPECT_FALSE(merge->working());
    // One change when the resolve begins and one when it ends. A count above two would mean that
    // working went off and on again between the resolve, the read of b.txt and the refresh.
    EXPECT_EQ(workingChanges.size(), 2);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(sidesRead(), QStringList { u"path=b.txt"_s });

    // The last open file: the choice stays on it, with nothing to show until it is read again.
    EXPECT_EQ(runTask(merge->resolve(PlatformResolution::ours)), std::nullopt);
    EXPECT_EQ(merge->selected(), u"b.txt"_s);
    EXPECT_FALSE(merge->shown());
    ASSERT_TRUE(merge->merge());
    // With b.txt settled no open conflict is left. There is no next file to move to, which is why
    // the choice stays where it was.
    EXPECT_TRUE(merge->merge()->isResolved());
    EXPECT_FALSE(merge->working());
}

TEST_F(PlatformMergeModelTest, ARefusedResolveKeepsTheFileOpenWithItsSidesAndSaysWhy)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s), textConflict(u"b.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    const std::optional<PlatformMerge> before = merge->merge();
    const QMap<QString, PlatformConflictSides> sidesBefore = merge->sides();
    // The file changed since it was read: the model's `seen` is out of date.
    settleElsewhere(id, u"a.txt"_s, PlatformResolution::theirs);
    fake.clearRequests();

    // The seen value the model sends belongs to the file before the other window settled it, so
    // the platform refuses rather than let ours overwrite theirs.
    const std::optional<QString> answer = runTask(merge->resolve(PlatformResolution::ours));

    EXPECT_EQ(answer, sentenceOf(u"conflict_changed"_s));
    EXPECT_EQ(merge->failure(), answer);
    EXPECT_FALSE(merge->working());
    // The model does not read the merge again after a refusal. It still counts a.txt as open,
    // although the platform has it settled by now; a new load brings the two together.
    EXPECT_EQ(merge->merge(), before);
    EXPECT_EQ(merge->sides(), sidesBefore);
    EXPECT_EQ(merge->selected(), u"a.txt"_s);
    EXPECT_TRUE(merge->shown());
    EXPECT_EQ(refreshes(), 0);
}

TEST_F(PlatformMergeModelTest, ASeededModelShowsWhatItWasGivenAndNeverSends)
{
    const QString id = u"mg-00000000e0e0"_s;
    // Registered first under the same id, so the seeded model has to replace an entry and not
    // merely fill an empty place.
    const std::shared_ptr<PlatformMergeModel> earlier = mergeModel(id);
    // The first conflict is settled and the next two are open. A seeded model chooses by the same
    // rule as a load, which gives b.txt.
    PlatformMerge given { id, u"open"_s, 2,
        { PlatformConflict { u"a.txt"_s, PlatformConflict::Kind(u"text"_s), PlatformResolution::ours },
            PlatformConflict { u"b.txt"_s, PlatformConflict::Kind(u"text"_s), std::nullopt },
            PlatformConflict { u"c.txt"_s, PlatformConflict::Kind(u"text"_s), std::nullopt } },
        std::nullopt, std::nullopt, PlatformMerge::Kind(u"move"_s), {} };
    PlatformConflictSides sides;
    sides.path = u"b.txt"_s;
    sides.kind = PlatformConflict::Kind(u"text"_s);
    sides.current = PlatformConflictSides::Side { 4, u"now\n"_s, u"abc"_s };
    fake.clearRequests();

    const std::shared_ptr<PlatformMergeModel> merge
        = PlatformMergeModel::seeded(kMergingAgent, given, { sides }, *model);

    EXPECT_NE(merge, earlier);
    EXPECT_EQ(PlatformMergeModel::registered(id), merge);
    EXPECT_EQ(merge->merge(), given);
    EXPECT_EQ(merge->selected(), u"b.txt"_s);
    EXPECT_EQ(merge->shown(), sides);

    // On a live model a load empties the cache first. Here it must leave the sides it was given,
    // as nothing could read them again.
    runTask(merge->load());
    EXPECT_EQ(merge->sides().size(), 1);
    runTask(merge->select(u"c.txt"_s));
    EXPECT_EQ(merge->selected(), u"c.txt"_s);
    EXPECT_FALSE(merge->shown());
    runTask(merge->select(u"b.txt"_s));
    // b.txt is open, chosen and has its sides, which is all a live model needs in order to send.
    // That nothing goes out is therefore due to the seeding.
    EXPECT_EQ(runTask(merge->resolve(PlatformResolution::theirs)), std::nullopt);
    EXPECT_FALSE(merge->working());
    EXPECT_EQ(merge->merge(), given);
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(PlatformMergeModelTest, OneModelPerMergeKeepsTheChosenFileAndItsSides)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s), textConflict(u"b.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    runTask(merge->select(u"b.txt"_s));

    // Asks with another agent's id on purpose. The registry looks at the merge id alone, so the
    // existing model comes back and keeps the agent it was made for.
    const std::shared_ptr<PlatformMergeModel> again = PlatformMergeModel::model(u"agt-00000000e0ff"_s, id, *model);

    EXPECT_EQ(again, merge);
    EXPECT_EQ(again->agentID(), kMergingAgent);
    EXPECT_EQ(again->selected(), u"b.txt"_s);
    EXPECT_EQ(again->sides().size(), 2);
}

TEST_F(PlatformMergeModelTest, TheRegistryIsEmptiedWhenAnotherPersonSignsIn)
{
    // Tells the model who is signed in before the merge model is made. Without a known person
    // there would be no one for the next sign-in to differ from.
    runTask(model->signedIn(u"person-a"_s));
    const QString id = addMerge({ textConflict(u"a.txt"_s) });
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    runTask(merge->load());
    ASSERT_TRUE(merge->shown());

    // The same person again keeps what was read.
    runTask(model->signedIn(u"person-a"_s));
    EXPECT_EQ(PlatformMergeModel::registered(id), merge);

    // Two steps are needed: this one changes whose token the services give out, and signedIn below
    // makes the model compare the person with the one before.
    signIn(u"person-b"_s);
    runTask(model->signedIn(u"person-b"_s));

    EXPECT_EQ(PlatformMergeModel::registered(id), nullptr);
    const std::shared_ptr<PlatformMergeModel> fresh = mergeModel(id);
    // The old model is still held by this test, so the new one can't sit at the same address and
    // the comparison of pointers means something.
    EXPECT_NE(fresh, merge);
    EXPECT_FALSE(fresh->merge());
    EXPECT_FALSE(fresh->selected());
    EXPECT_TRUE(fresh->sides().isEmpty());
}

TEST_F(PlatformMergeModelTest, WithoutAClientOrAPlatformModelNothingIsAsked)
{
    const QString id = addMerge({ textConflict(u"a.txt"_s) });
    // Takes the signed-in person away, so the platform model can't make a client. The merge was
    // put into the fake directly and needs none.
    user.reset();
    const std::shared_ptr<PlatformMergeModel> merge = mergeModel(id);
    fake.clearRequests();

    runTask(merge->load());
    runTask(merge->select(u"a.txt"_s));
    EXPECT_EQ(merge->selected(), u"a.txt"_s);
    EXPECT_EQ(runTask(merge->resolve(PlatformResolution::ours)), std::nullopt);
    EXPECT_FALSE(merge->failure());
    EXPECT_FALSE(merge->merge());

    // Signed in again, a client would be possible. What stops the calls below is then the platform
    // model having gone, not the missing person.
    signIn(u"person-a"_s);
    // The merge model was given this object by reference and now outlives it. Its calls must
    // notice that it is gone and end quietly, with the choice as the one thing that still changes.
    model.reset();
    runTask(merge->load());
    runTask(merge->select(u"b.txt"_s));
    EXPECT_EQ(merge->selected(), u"b.txt"_s);
    EXPECT_FALSE(merge->merge());
    EXPECT_TRUE(fake.requests().isEmpty());
}
