/*
 * Runs the SFTP client end to end against an sshd on the loopback interface: it prepares a key,
 * authorizes it, launches ssh, then makes a folder, writes, lists and reads back. The key must be
 * authorized before the launch, because ssh logs in with it.
 */
#include "Pods/SFTP/SFTPClient.h"

#include "Fakes/Pods/LoopbackSshd.h"
#include "Pods/CloudSSHGrant.h"
#include "Pods/CloudSSHIdentity.h"
#include "Pods/SFTP/SFTPEntry.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The client as the application runs it: the system ssh with the application's own key and
// the session's pinned host key, to the server's sftp subsystem.
TEST(SFTPThroughSshTest, TheApplicationsSshCarriesTheClientToThePod)
{
    LoopbackSshd sshd;
    // A machine where sshd cannot start skips the test instead of failing it.
    if (!sshd.start())
        GTEST_SKIP() << "no loopback sshd: " << qPrintable(sshd.unavailable());
    TempDir local;
    CloudSSHIdentity identity(local.filePath(u"Cloud SSH"_s));
    sshd.authorize(runTask(identity.prepare()));
    const QUuid session = QUuid(u"5d1c0b7e-4a52-4f3e-8a6b-9c4d3e2f1a10"_s);

    std::unique_ptr<SFTPClient> client
        = runTask(SFTPClient::launch(u"/usr/bin/ssh"_s, identity.sftpArguments(sshd.grant(), session)));
    ASSERT_NE(client, nullptr) << qPrintable(sshd.log());
    const QString folder = QDir(sshd.home()).filePath(u"Projects"_s);
    runTask(client->makeDirectory(folder));
    runTask(client->writeNew(folder + u"/notes.txt"_s, "through ssh\n"));

    const QList<SFTPEntry> entries = runTask(client->list(folder));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, u"notes.txt"_s);
    EXPECT_EQ(runTask(client->readFile(folder + u"/notes.txt"_s)), QByteArray("through ssh\n"));
    // Reading the file straight from disk shows that the bytes reached the server's folder,
    // independently of the client's own readFile.
    QFile written(folder + u"/notes.txt"_s);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("through ssh\n"));
}

} // namespace
