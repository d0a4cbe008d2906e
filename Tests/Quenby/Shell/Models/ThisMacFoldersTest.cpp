#include "Shell/Models/ThisMacFolders.h"

#include "Agentd/AgentdError.h"
#include "Cloud/CloudFailure.h"

#include "Quenby/Shell/ThisMacLiveFixture.h"
#include "Support/JsonText.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kFoldersSite = u"/home/person/site"_s;
const QString kFoldersNotes = u"/home/person/notes"_s;
const QString kFoldersSiteID = u"fld-00000000e001"_s;

QStringList foldersIDs(const QList<FolderGrant> &grants)
{
    QStringList ids;
    for (const FolderGrant &grant : grants)
        ids.append(grant.id);
    return ids;
}

class ThisMacFoldersTest : public ThisMacLiveFixture
{
protected:
    // The daemon holding `folders`, and the model showing the same list.
    [[nodiscard]] bool startWith(const QJsonArray &folders, const QJsonObject &ops = {})
    {
        if (!startLive(QJsonObject { { u"folders"_s, folders } }, ops))
            return false;
        QList<FolderGrant> grants;
        for (const QJsonValue &grant : folders)
            grants.append(grantOf(grant.toObject()));
        thisMac->setGrants(std::move(grants));
        askingSeen.clear();
        return true;
    }

    void answer(const QString &path, bool readOnly = false)
    {
        picker->answers.append(FolderPicker::Choice { path, readOnly });
    }
};

TEST_F(ThisMacFoldersTest, CancellingTheQuestionChangesNothing)
{
    ASSERT_TRUE(startWith({ grantJSON(kFoldersSiteID, kFoldersSite) }));
    EXPECT_EQ(runTask(thisMac->chooseFolder(true)), std::nullopt);
    EXPECT_EQ(picker->asked, QList<bool> { true });
    EXPECT_EQ(foldersIDs(thisMac->grants()), QStringList { kFoldersSiteID });
    EXPECT_FALSE(thisMac->askingMacOS());
    EXPECT_TRUE(askingSeen.isEmpty());
    EXPECT_EQ(thisMac->folderFailure(), std::nullopt);
    EXPECT_TRUE(daemonOps().isEmpty());

    // A seeded model, or one without a daemon, does not even ask the person.
    ThisMacModel seeded;
    EXPECT_EQ(runTask(seeded.chooseFolder(false)), std::nullopt);
    ThisMacModel::Services services;
    services.folders = picker;
    ThisMacModel withoutDaemon(std::move(services));
    EXPECT_EQ(runTask(withoutDaemon.chooseFolder(false)), std::nullopt);
    EXPECT_EQ(picker->asked.size(), 1);
}

// A folder the daemon already shares in state ok comes back as it is: nothing is added and
// the list keeps one entry for it. The asking words show from the choice until the answer,
// for a reused grant as for a new one.
TEST_F(ThisMacFoldersTest, AnOkGrantForTheFolderIsReused)
{
    ASSERT_TRUE(startWith({ grantJSON(kFoldersSiteID, kFoldersSite) }));
    answer(kFoldersSite + u"/"_s);
    const std::optional<GrantedFolder> granted = runTask(thisMac->chooseFolder(false));
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->grant.id, kFoldersSiteID);
    EXPECT_FALSE(granted->readOnly);
    EXPECT_EQ(foldersIDs(thisMac->grants()), QStringList { kFoldersSiteID });
    ASSERT_TRUE(daemon->waitForConnections(1));
    EXPECT_EQ(daemonOps(), QStringList { u"folderList"_s });
    ASSERT_FALSE(askingSeen.isEmpty());
    EXPECT_TRUE(askingSeen.first());
    EXPECT_FALSE(askingSeen.last());
    EXPECT_FALSE(thisMac->askingMacOS());
}

// A new folder is added with the person's read-only choice and appended; the asking words
// show from the choice until the grant is in the list.
TEST_F(ThisMacFoldersTest, ANewGrantIsAppendedWithThePersonsChoice)
{
    ASSERT_TRUE(startWith({ grantJSON(kFoldersSiteID, kFoldersSite) }));
    // The check opened on, and the person turned it off.
    answer(kFoldersNotes, false);
    const std::optional<GrantedFolder> granted = runTask(thisMac->chooseFolder(true));
    ASSERT_TRUE(granted);
    EXPECT_EQ(picker->asked, QList<bool> { true });
    EXPECT_EQ(granted->grant.path, kFoldersNotes);
    EXPECT_FALSE(granted->readOnly);
    EXPECT_EQ(foldersIDs(thisMac->grants()), (QStringList { kFoldersSiteID, granted->grant.id }));
    ASSERT_TRUE(daemon->waitForConnections(2));
    EXPECT_EQ(daemonOps(), (QStringList { u"folderList"_s, u"folderAdd"_s }));
    EXPECT_EQ(daemonRequest(u"folderAdd"_s).value(u"readOnly"_s), QJsonValue(false));
    // Set as the person chose, and cleared once the grant was in the list.
    EXPECT_EQ(askingSeen, (QList<bool> { true, true, false }));
    EXPECT_FALSE(thisMac->askingMacOS());

    // Read-only asked: the grant reads as read-only.
    answer(u"/home/person/docs"_s, true);
    const std::optional<GrantedFolder> readOnly = runTask(thisMac->chooseFolder(false));
    ASSERT_TRUE(readOnly);
    EXPECT_TRUE(readOnly->readOnly);
    EXPECT_EQ(thisMac->grants().size(), 3);
}

// A grant in a state the daemon names but this application does not know is never reused:
// the daemon is asked again, and its answer takes the place of the entry with the same id.
TEST_F(ThisMacFoldersTest, AGrantInAnUnknownStateIsAskedForAgain)
{
    ASSERT_TRUE(startWith({ grantJSON(kFoldersSiteID, kFoldersSite, u"wandering"_s) }));
    answer(kFoldersSite);
    const std::optional<GrantedFolder> granted = runTask(thisMac->chooseFolder(false));
    ASSERT_TRUE(granted);
    ASSERT_TRUE(daemon->waitForConnections(2));
    EXPECT_EQ(daemonOps(), (QStringList { u"folderList"_s, u"folderAdd"_s }));
    EXPECT_EQ(foldersIDs(thisMac->grants()), QStringList { kFoldersSiteID });
    EXPECT_EQ(thisMac->grants().first().state, FolderGrant::State(u"wandering"_s));
}

TEST_F(ThisMacFoldersTest, ARefusalIsAFolderFailureAndNeverOffersPrivacySettings)
{
    struct Case
    {
        QString path;
        QJsonObject ops;
        QString code;
        bool asksDaemon;
    };
    const QList<Case> cases {
        { u"relative/folder"_s, {}, u"folder_not_folder"_s, false },
        { kFoldersNotes, QJsonObject { { u"folderAdd"_s, refusing(u"folder_not_permitted"_s) } },
            u"folder_not_permitted"_s, true },
        { kFoldersNotes, QJsonObject { { u"folderAdd"_s, refusing(u"folder_too_large"_s) } }, u"folder_too_large"_s,
            true },
        { kFoldersNotes, QJsonObject { { u"folderAdd"_s, QJsonObject { { u"reply"_s, u"{\"ok\":true}\n"_s } } } },
            u"agentd_invalid_answer"_s, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        thisMac.reset();
        ASSERT_TRUE(startWith({ grantJSON(kFoldersSiteID, kFoldersSite) }, c.ops));
        thisMac->setFailure(u"Kept."_s);
        answer(c.path);
        EXPECT_EQ(runTask(thisMac->chooseFolder(false)), std::nullopt);
        const std::optional<ThisMacModel::FolderFailure> failure = thisMac->folderFailure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->sentence, CloudFailure(c.code, std::nullopt).userText());
        EXPECT_FALSE(failure->sentence.isEmpty());
        EXPECT_FALSE(failure->privacy);
        EXPECT_EQ(thisMac->failure(), u"Kept."_s);
        // Raised once the person chose, also for a path refused before the daemon is asked.
        EXPECT_TRUE(askingSeen.contains(true));
        EXPECT_FALSE(thisMac->askingMacOS());
        EXPECT_EQ(foldersIDs(thisMac->grants()), QStringList { kFoldersSiteID });
        if (!c.asksDaemon) {
            EXPECT_TRUE(daemonOps().isEmpty());
        }
    }
}

TEST_F(ThisMacFoldersTest, ConfirmingReplacesTheGrantWithTheDaemonsAnswer)
{
    const QString other = u"fld-00000000e002"_s;
    ASSERT_TRUE(startWith(
        { grantJSON(kFoldersSiteID, kFoldersSite, u"replaced"_s), grantJSON(other, kFoldersNotes, u"missing"_s) }));
    // The list the model shows is not the daemon's in order or in full.
    thisMac->setGrants({ grantOf(grantJSON(other, kFoldersNotes, u"missing"_s)),
        grantOf(grantJSON(kFoldersSiteID, kFoldersSite, u"replaced"_s)) });
    askingSeen.clear();

    runTask(thisMac->confirmFolder(kFoldersSiteID));
    EXPECT_EQ(foldersIDs(thisMac->grants()), (QStringList { other, kFoldersSiteID }));
    EXPECT_EQ(thisMac->grants().at(1).state, FolderGrant::State(u"ok"_s));
    EXPECT_EQ(thisMac->grants().at(0).state, FolderGrant::State(u"missing"_s));
    EXPECT_EQ(askingSeen.first(), true);
    EXPECT_FALSE(thisMac->askingMacOS());
    EXPECT_EQ(thisMac->failure(), std::nullopt);

    // An id the model does not list: the daemon answers, the list stays.
    thisMac->setGrants({ grantOf(grantJSON(kFoldersSiteID, kFoldersSite)) });
    runTask(thisMac->confirmFolder(other));
    EXPECT_EQ(foldersIDs(thisMac->grants()), QStringList { kFoldersSiteID });
    ASSERT_TRUE(daemon->waitForConnections(2));
    EXPECT_EQ(daemonOps(), (QStringList { u"folderConfirm"_s, u"folderConfirm"_s }));

    // A failure is the model's failure, never a folder alert; the answer says it too.
    const std::optional<QString> failed
        = runTask(ThisMacFolders::confirm(QPointer<ThisMacModel>(thisMac.get()), u"fld-00000000eeee"_s));
    const QString sentence = ThisMacModel::words(AgentdError(u"folder_not_found"_s));
    EXPECT_EQ(failed, sentence);
    EXPECT_EQ(thisMac->failure(), sentence);
    EXPECT_EQ(thisMac->folderFailure(), std::nullopt);
    EXPECT_FALSE(thisMac->askingMacOS());

    // A seeded model asks nothing; a live one without a daemon says nothing was confirmed,
    // so a banner never takes it for a success.
    ThisMacModel seeded;
    runTask(seeded.confirmFolder(kFoldersSiteID));
    EXPECT_FALSE(seeded.askingMacOS());
    ThisMacModel::Services services;
    services.loginItem = loginItem;
    ThisMacModel withoutDaemon(std::move(services));
    EXPECT_EQ(runTask(ThisMacFolders::confirm(QPointer<ThisMacModel>(&withoutDaemon), kFoldersSiteID)),
        CloudFailure(u"agentd_unreachable"_s, std::nullopt).userText());
    EXPECT_EQ(withoutDaemon.failure(), std::nullopt);
    // The fake records a connection once it has ended, which can come after the answer.
    ASSERT_TRUE(daemon->waitForConnections(3));
    EXPECT_EQ(daemonOps().size(), 3);
}

TEST_F(ThisMacFoldersTest, RemovingDropsTheGrantOnlyWhenTheDaemonDid)
{
    const QString other = u"fld-00000000e002"_s;
    ASSERT_TRUE(startWith({ grantJSON(kFoldersSiteID, kFoldersSite), grantJSON(other, kFoldersNotes) }));
    runTask(thisMac->removeFolder(kFoldersSiteID));
    EXPECT_EQ(foldersIDs(thisMac->grants()), QStringList { other });
    EXPECT_EQ(daemon->state().value(u"folders"_s).toArray().size(), 1);
    EXPECT_FALSE(askingSeen.contains(true));

    // The daemon no longer knows it: the failure says so and the list is kept.
    thisMac->setGrants({ grantOf(grantJSON(kFoldersSiteID, kFoldersSite)), grantOf(grantJSON(other, kFoldersNotes)) });
    runTask(thisMac->removeFolder(kFoldersSiteID));
    EXPECT_EQ(thisMac->failure(), ThisMacModel::words(AgentdError(u"folder_not_found"_s)));
    EXPECT_EQ(thisMac->grants().size(), 2);
    EXPECT_EQ(thisMac->folderFailure(), std::nullopt);
}

} // namespace
