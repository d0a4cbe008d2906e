/*
 * Drives CloudCredentialDocuments, through its CredentialDocuments interface, against a fake
 * platform. A credential is read, renamed and saved, and the version that came with the read goes
 * back with each save.
 */
#include "Credentials/CloudCredentialDocuments.h"

#include "Fakes/Platform/FakeLibraryArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class CloudCredentialDocumentsTest : public EndpointTest
{
protected:
    // Bound while the fixture is built, which works because the base class and its fake are
    // constructed first.
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
};

TEST_F(CloudCredentialDocumentsTest, ReadsAndSavesThroughTheCredentialEndpoints)
{
    library.putCredential(
        QJsonObject { { u"id"_s, u"gh"_s }, { u"kind"_s, u"token"_s }, { u"provider"_s, u"github"_s } }, 4);
    const std::unique_ptr<CredentialDocuments> documents = std::make_unique<CloudCredentialDocuments>(client());

    CredentialEndpoints::VersionedCredential read = runTask(documents->credential(u"gh"_s));
    EXPECT_EQ(read.version, 4);
    EXPECT_EQ(read.credential.provider, u"github"_s);
    EXPECT_EQ(fake.lastRequest().path, u"/v1/platform/credentials/gh"_s);

    read.credential.name = u"Work"_s;
    // The store held version 4, so a successful save answers with 5.
    EXPECT_EQ(runTask(documents->saveCredential(read.credential, read.version)), 5);
    EXPECT_EQ(fake.lastRequest().method, "PUT");
    EXPECT_EQ(library.credential(u"gh"_s)->document.value(u"name"_s).toString(), u"Work"_s);

    // Still sends version 4 while the store is at 5, so the stale save is refused.
    EXPECT_EQ(failureCode(documents->saveCredential(read.credential, read.version)), u"credential_conflict"_s);
}

} // namespace
