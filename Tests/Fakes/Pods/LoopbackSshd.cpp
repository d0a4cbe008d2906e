/*
 * Runs a real sshd as a child process out of a temporary folder, under a login that exists only in
 * files made for it. start() calls prepare() to check the machine and write the keys, account
 * files and a configuration template, then launch() with one free port after another until sshd
 * reports that it is listening. Failures leave their reason in m_unavailable, which start() also
 * reads to decide whether another port is worth trying. Call authorize() and addCommand() after
 * start(), since prepare() empties the key file and makes the commands folder.
 */
#include "LoopbackSshd.h"

#include "Agentd/NativeCommand.h"
#include "Support/ChildSignal.h"
#include "Support/Failure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// sshd insists on being started by its absolute path, because it executes itself again for
// connections.
const QString sshdProgram = u"/usr/sbin/sshd"_s;
const QString keygenProgram = u"/usr/bin/ssh-keygen"_s;
// Where sshd running as root insists on chrooting its unprivileged half; the package's
// service makes it at boot, which a bare machine or a CI run never does.
const char *const privilegeSeparationFolder = "/run/sshd";
// A port taken between our look and sshd's bind is tried again with another one.
constexpr int launchAttempts = 5;
// Generous: sshd is listening within milliseconds on any machine; this only stops a broken
// one from hanging the suite.
constexpr int sshdStartLimitMs = 20'000;

QString nssWrapperLibrary()
{
    // Debian-style systems keep libraries in a folder per architecture, such as x86_64-linux-gnu;
    // those are tried first and the plain folders after them. An empty result makes prepare()
    // report the library as missing.
    const QStringList candidates = QDir(u"/usr/lib"_s).entryList({ u"*-linux-gnu*"_s }, QDir::Dirs);
    QStringList paths;
    for (const QString &folder : candidates)
        paths.append(u"/usr/lib/"_s + folder + u"/libnss_wrapper.so"_s);
    paths.append({ u"/usr/lib64/libnss_wrapper.so"_s, u"/usr/lib/libnss_wrapper.so"_s });
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool writeSshdFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    // A short write counts as a failure too, so sshd is not started on a file known to be cut off.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // Without explicit permissions the file keeps the mode the process's umask gave it.
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

// sshd's configuration reads a double-quoted word as one argument, spaces included.
QByteArray sshdWord(const QString &text)
{
    return '"' + text.toUtf8() + '"';
}

int freeLoopbackPort()
{
    QTcpServer server;
    // Port 0 lets the system choose. The listener closes when this function returns, which frees
    // the number for sshd; a result of 0 means that no port could be had.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

} // namespace

LoopbackSshd::LoopbackSshd()
    : m_login(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower())
{ }

LoopbackSshd::~LoopbackSshd()
{
    stop();
}

QString LoopbackSshd::host()
{
    return u"127.0.0.1"_s;
}

QString LoopbackSshd::home() const
{
    return m_folder.filePath(u"home"_s);
}

QString LoopbackSshd::commands() const
{
    return m_folder.filePath(u"commands"_s);
}

void LoopbackSshd::addCommand(const QString &name, const QByteArray &script) const
{
    writeSshdFile(QDir(commands()).filePath(name), script,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}

void LoopbackSshd::authorize(const QString &publicKeyLine)
{
    QFile file(m_folder.filePath(u"authorized_keys"_s));
    // Appending keeps the keys added before, and sshd reads the file at each login attempt, so a
    // new key works without a restart.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(publicKeyLine.toUtf8() + '\n');
}

CloudSSHGrant LoopbackSshd::grant() const
{
    CloudSSHGrant grant;
    grant.host = host();
    // This is 0 until start() has succeeded, so a grant is of use only after that.
    grant.port = m_port;
    grant.hostKey = m_hostKey;
    grant.user = m_login;
    grant.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate);
    return grant;
}

QString LoopbackSshd::log() const
{
    // What sshd wrote reaches the buffer only through a wait or the event loop.
    if (m_process && m_process->state() == QProcess::Running) {
        // A wait of 0 ms collects what has already arrived without blocking the test.
        while (m_process->waitForReadyRead(0))
            m_log += m_process->readAllStandardError();
    }
    // This also picks up the last output of an sshd that has ended, which the loop above passes
    // over.
    if (m_process)
        m_log += m_process->readAllStandardError();
    return QString::fromUtf8(m_log);
}

bool LoopbackSshd::start()
{
    if (m_process)
        return true;
    if (!prepare())
        return false;
    for (int attempt = 0; attempt < launchAttempts; ++attempt) {
        const int port = freeLoopbackPort();
        if (port == 0) {
            m_unavailable = u"no free port on 127.0.0.1"_s;
            return false;
        }
        if (launch(port)) {
            m_port = port;
            return true;
        }
        // launch() copies sshd's own output into m_unavailable, so a lost race for the port shows
        // up here as text. Any other failure would come back on every port, so it ends the
        // attempts at once.
        if (!m_unavailable.contains(u"Address already in use"_s))
            return false;
    }
    return false;
}

bool LoopbackSshd::prepare()
{
    if (!m_folder.isValid()) {
        m_unavailable = u"no temporary folder"_s;
        return false;
    }
    if (!QFileInfo(sshdProgram).isExecutable() || !QFileInfo(keygenProgram).isExecutable()) {
        m_unavailable = sshdProgram + u" or "_s + keygenProgram + u" is not installed"_s;
        return false;
    }
    const QString wrapper = nssWrapperLibrary();
    if (wrapper.isEmpty()) {
        m_unavailable = u"libnss_wrapper.so is not installed"_s;
        return false;
    }
    // Only root needs the folder, and one that exists already is as good as a new one.
    if (::geteuid() == 0 && ::mkdir(privilegeSeparationFolder, 0755) != 0 && errno != EEXIST) {
        m_unavailable = u"sshd runs as root here and %1 cannot be made: %2"_s.arg(
            QString::fromUtf8(privilegeSeparationFolder), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    const QString hostKeyPath = m_folder.filePath(u"host_key"_s);
    try {
        const NativeCommand::Result made = NativeCommand::runBlocking(keygenProgram,
            { u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, QString(), u"-C"_s, QString(), u"-f"_s, hostKeyPath },
            std::nullopt, 30, true);
        if (made.status != 0) {
            m_unavailable = u"ssh-keygen failed: "_s + QString::fromUtf8(made.output);
            return false;
        }
    } catch (const Failure &failure) {
        m_unavailable = u"ssh-keygen did not run: "_s + failure.userText();
        return false;
    }
    QFile publicHalf(hostKeyPath + u".pub"_s);
    if (!publicHalf.open(QIODevice::ReadOnly)) {
        m_unavailable = u"no public host key"_s;
        return false;
    }
    const QStringList fields = QString::fromUtf8(publicHalf.readAll()).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 2) {
        m_unavailable = u"unreadable public host key"_s;
        return false;
    }
    // The file holds type, blob and perhaps a comment. With no comment the blob is the last field
    // and carries the line end, so "ssh-ed25519 AAAA\n" splits into "ssh-ed25519" and "AAAA\n",
    // and trimming removes the newline.
    m_hostKey = fields[0] + u' ' + fields[1].trimmed();

    QDir().mkpath(home());
    QDir().mkpath(commands());
    // An sshd without root rights cannot switch to another user, so the login must map to the ids
    // this process already has.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // One passwd line: with uid and gid 1000 it reads "<uuid>:x:1000:1000:pod
    // login:<folder>/home:/bin/sh".
    QByteArray users = m_login.toUtf8() + ":x:" + QByteArray::number(uid) + ':' + QByteArray::number(gid)
        + ":pod login:" + home().toUtf8() + ":/bin/sh\n";
    // sshd started as root looks up its unprivileged user, and nss_wrapper answers only from
    // this file.
    if (const struct passwd *separated = ::getpwnam("sshd"))
        users += "sshd:x:" + QByteArray::number(separated->pw_uid) + ':' + QByteArray::number(separated->pw_gid)
            + "::/run/sshd:/usr/sbin/nologin\n";
    else
        users += "sshd:x:65534:65534::/run/sshd:/usr/sbin/nologin\n";
    // The ids may have no group entry, as in a bare container, so a made-up name stands in. The
    // name is copied at once because the result points to storage the C library reuses.
    const struct group *own = ::getgrgid(gid);
    const QByteArray groupName = own ? QByteArray(own->gr_name) : QByteArray("larkwell");
    const QByteArray groups = groupName + ":x:" + QByteArray::number(gid) + ":\n";

    // @PORT@ is filled in by launch() for each attempt. StrictModes is off because sshd would
    // otherwise check the owner and mode of the key file and the folders above it. Root logins by
    // key stay allowed because the login has uid 0 when the tests run as root. SetEnv puts
    // commands() ahead of the system folders, so a script there hides the real command of the same
    // name.
    const QByteArray config = "ListenAddress 127.0.0.1:@PORT@\n"
                              "AddressFamily inet\n"
                              "HostKey "
        + sshdWord(hostKeyPath) + "\nAuthorizedKeysFile " + sshdWord(m_folder.filePath(u"authorized_keys"_s))
        + "\nUsePAM no\n"
          "StrictModes no\n"
          "PermitRootLogin prohibit-password\n"
          "PubkeyAuthentication yes\n"
          "PasswordAuthentication no\n"
          "KbdInteractiveAuthentication no\n"
          "AcceptEnv LARKWELL_TERMINAL LARKWELL_TERMINAL_FROM\n"
          "Subsystem sftp internal-sftp\n"
          "AllowTcpForwarding local\n"
          "AllowStreamLocalForwarding no\n"
          "AllowAgentForwarding no\n"
          "X11Forwarding no\n"
          "PermitTunnel no\n"
          "PrintMotd no\n"
          "MaxStartups 100\n"
          "PidFile none\n"
          "SetEnv "
        + sshdWord(u"PATH="_s + commands() + u":/usr/bin:/bin"_s) + '\n';
    const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    // The key file starts out empty, so nobody can log in until authorize() adds a key.
    if (!writeSshdFile(m_folder.filePath(u"passwd"_s), users) || !writeSshdFile(m_folder.filePath(u"group"_s), groups)
        || !writeSshdFile(m_folder.filePath(u"authorized_keys"_s), {}, privateFile)
        || !writeSshdFile(m_folder.filePath(u"sshd_config.in"_s), config)) {
        m_unavailable = u"cannot write sshd's files"_s;
        return false;
    }

    // Built from nothing rather than from the test's own environment, so sshd sees just these four
    // variables and the preload does not touch this process.
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, u"/usr/bin:/bin:/usr/sbin:/sbin"_s);
    environment.insert(u"LD_PRELOAD"_s, wrapper);
    environment.insert(u"NSS_WRAPPER_PASSWD"_s, m_folder.filePath(u"passwd"_s));
    environment.insert(u"NSS_WRAPPER_GROUP"_s, m_folder.filePath(u"group"_s));
    // Created only once every file is written; log() and stop() take a null m_process to mean that
    // there is no server.
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setProgram(sshdProgram);
    // -D keeps sshd in the foreground, so the process started here remains the server that stop()
    // signals. -e sends its log to standard error, which launch() reads. The sshd_config named
    // here is written later, by launch().
    m_process->setArguments({ u"-D"_s, u"-e"_s, u"-f"_s, m_folder.filePath(u"sshd_config"_s) });
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // waitForReadyRead() watches only the current read channel, and the log arrives on standard
    // error.
    m_process->setReadChannel(QProcess::StandardError);
    // A group of its own, so that ending it ends the connections it forked as well.
    m_process->setChildProcessModifier([] { ::setsid(); });
    return true;
}

bool LoopbackSshd::launch(int port)
{
    QFile templateFile(m_folder.filePath(u"sshd_config.in"_s));
    // The template itself stays unchanged, so each attempt can put in its own port.
    if (!templateFile.open(QIODevice::ReadOnly)
        || !writeSshdFile(
            m_folder.filePath(u"sshd_config"_s), templateFile.readAll().replace("@PORT@", QByteArray::number(port)))) {
        m_unavailable = u"cannot write sshd_config"_s;
        return false;
    }
    // Output of an earlier attempt must not be mistaken for this one's, least of all its "Address
    // already in use".
    m_log.clear();
    m_process->start();
    if (!m_process->waitForStarted(sshdStartLimitMs)) {
        m_unavailable = u"sshd did not start: "_s + m_process->errorString();
        return false;
    }
    // sshd says this once it is bound; a failure to bind or any fatal error ends it instead.
    const QByteArray ready = "Server listening on 127.0.0.1 port " + QByteArray::number(port);
    while (!m_log.contains(ready)) {
        // The limit applies to each wait for output, not to the whole start.
        if (m_process->state() != QProcess::Running || !m_process->waitForReadyRead(sshdStartLimitMs)) {
            m_log += m_process->readAllStandardError();
            // sshd may have written the line just before the wait gave up, so the remaining output
            // is searched once more before this counts as a failure.
            if (m_log.contains(ready))
                break;
            m_unavailable = u"sshd did not listen: "_s + QString::fromUtf8(m_log).trimmed();
            // A silent sshd may still be running and has to end before the same QProcess can start
            // again; if it has already ended, this returns at once.
            stop();
            return false;
        }
        m_log += m_process->readAllStandardError();
    }
    return true;
}

void LoopbackSshd::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // sshd leads a session of its own (setsid above): the group takes its children with it.
    const qint64 pid = m_process->processId();
    (void)ChildSignal::sendGroup(pid, SIGTERM);
    // The polite signal gets up to 20 s to work; after that the group is killed and waited for
    // again, so that QProcess can collect the ended child.
    if (!m_process->waitForFinished(sshdStartLimitMs)) {
        (void)ChildSignal::sendGroup(pid, SIGKILL);
        m_process->waitForFinished(sshdStartLimitMs);
    }
}

} // namespace quenby::test
