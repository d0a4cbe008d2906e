#include "Fakes/Pods/LoopbackSshd.h"

#include "Agentd/NativeCommand.h"
#include "Support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A plain ssh client run against the harness, with a key of its own and the host key pinned.
NativeCommand::Result sshToHarness(const LoopbackSshd &sshd, const TempDir &client, QStringList extra)
{
    QFile pinned(client.filePath(u"known_hosts"_s));
    EXPECT_TRUE(pinned.open(QIODevice::WriteOnly));
    pinned.write("harness " + sshd.hostKey().toUtf8() + '\n');
    pinned.close();
    QStringList arguments { u"-F"_s, u"/dev/null"_s, u"-i"_s, client.filePath(u"key"_s), u"-p"_s,
        QString::number(sshd.port()), u"-l"_s, sshd.login(), u"-o"_s, u"BatchMode=yes"_s, u"-o"_s,
        u"IdentitiesOnly=yes"_s, u"-o"_s, u"IdentityAgent=none"_s, u"-o"_s, u"HostKeyAlias=harness"_s, u"-o"_s,
        u"StrictHostKeyChecking=yes"_s, u"-o"_s, u"UserKnownHostsFile="_s + pinned.fileName(), u"-o"_s,
        u"GlobalKnownHostsFile=/dev/null"_s };
    arguments += extra;
    return NativeCommand::runBlocking(u"/usr/bin/ssh"_s, arguments, std::nullopt, 60, true);
}

} // namespace

TEST(LoopbackSshdTest, LetsTheAuthorizedKeyInAsTheUuidLoginWithItsHomeAndCommands)
{
    LoopbackSshd sshd;
    LARKWELL_REQUIRE_SSHD(sshd);
    TempDir client;
    const NativeCommand::Result made = NativeCommand::runBlocking(u"/usr/bin/ssh-keygen"_s,
        { u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-C"_s, QString(), u"-f"_s, client.filePath(u"key"_s) },
        std::nullopt, 30, true);
    ASSERT_EQ(made.status, 0) << made.output.constData();
    sshd.authorize(QString::fromUtf8(client.read(u"key.pub"_s)).trimmed());
    sshd.addCommand(u"pod-echo"_s, "#!/bin/sh\nprintf '%s|%s|%s' \"$1\" \"$HOME\" \"$LARKWELL_TERMINAL\"\n");

    const NativeCommand::Result answer = sshToHarness(
        sshd, client, { u"-o"_s, u"SetEnv=LARKWELL_TERMINAL=abcdefgh1"_s, LoopbackSshd::host(), u"pod-echo '~/x'"_s });

    ASSERT_EQ(answer.status, 0) << answer.output.constData() << qPrintable(sshd.log());
    EXPECT_EQ(QString::fromUtf8(answer.output), u"~/x|"_s + sshd.home() + u"|abcdefgh1"_s);
    EXPECT_TRUE(sshd.log().contains(u"Accepted publickey for "_s + sshd.login()));
}

TEST(LoopbackSshdTest, RefusesAKeyThatWasNotAuthorized)
{
    LoopbackSshd sshd;
    LARKWELL_REQUIRE_SSHD(sshd);
    TempDir client;
    const NativeCommand::Result made = NativeCommand::runBlocking(u"/usr/bin/ssh-keygen"_s,
        { u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-f"_s, client.filePath(u"key"_s) }, std::nullopt, 30,
        true);
    ASSERT_EQ(made.status, 0);

    const NativeCommand::Result answer = sshToHarness(sshd, client, { LoopbackSshd::host(), u"true"_s });

    EXPECT_EQ(answer.status, 255);
    EXPECT_TRUE(answer.output.contains("Permission denied")) << answer.output.constData();
}
