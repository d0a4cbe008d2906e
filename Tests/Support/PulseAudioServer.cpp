/*
 * Runs a real pulseaudio process inside a temporary folder and drives it through pactl. Starting
 * writes a script that plants the sources, launches the server on it and polls until pactl gets an
 * answer. The later calls for sources and modules all go through one pactl runner, which points
 * each child at this server's socket. The socket path is set during start, so start has to come
 * before anything that talks to the server.
 */
#include "Support/PulseAudioServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quenby::test {

namespace {

// Makes the folder if needed and gives its path; asking twice for the same name, as start does for
// the runtime folder, gives the same path.
QString pulseFolder(const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    QDir().mkpath(path);
    return path;
}

// The server's script: everything is loaded before the socket opens, so a server that answers
// has every planted source.
QByteArray pulseScript(const QString &socket)
{
    // Builds one line for a source that copies the sine source. For the headset the properties
    // become "device.bus=bluetooth device.description='Headset Microphone'"; the single quotes
    // keep a description with spaces together as one value.
    const auto remap = [](const PulseAudioServer::Planted &planted, const QString &properties) {
        return u"load-module module-remap-source source_name=%1 master=%2 source_properties=\"%3 device.description='%4'\"\n"_s
            .arg(planted.name, PulseAudioServer::sine().name, properties, planted.description);
    };
    QString script;
    script += u"load-module module-null-sink sink_name=%1\n"_s.arg(PulseAudioServer::nullSink());
    // Loaded ahead of the remapped sources, because each of them names this one as its master.
    script
        += u"load-module module-sine-source source_name=%1 rate=48000 frequency=440 source_properties=\"device.description='%2'\"\n"_s
               .arg(PulseAudioServer::sine().name, PulseAudioServer::sine().description);
    script += remap(PulseAudioServer::headset(), u"device.bus=bluetooth"_s);
    script += remap(PulseAudioServer::builtIn(), u"device.form_factor=internal"_s);
    script += remap(PulseAudioServer::soundCard(), u"device.bus=pci"_s);
    script += remap(PulseAudioServer::headsetTwin(), QString());
    script += u"set-default-sink %1\n"_s.arg(PulseAudioServer::nullSink());
    script += u"set-default-source %1\n"_s.arg(PulseAudioServer::sine().name);
    script += u"load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"_s.arg(socket);
    return script.toUtf8();
}

} // namespace

PulseAudioServer::Planted PulseAudioServer::sine()
{
    return { u"larkwell_sine"_s, u"Sine Tone 440 Hz"_s };
}
PulseAudioServer::Planted PulseAudioServer::headset()
{
    return { u"larkwell_headset"_s, u"Headset Microphone"_s };
}
PulseAudioServer::Planted PulseAudioServer::builtIn()
{
    return { u"larkwell_builtin"_s, u"Built-in Microphone"_s };
}
PulseAudioServer::Planted PulseAudioServer::soundCard()
{
    return { u"larkwell_soundcard"_s, u"analog Line In"_s };
}
PulseAudioServer::Planted PulseAudioServer::headsetTwin()
{
    return { u"larkwell_headset_twin"_s, u"Headset Microphone"_s };
}
QString PulseAudioServer::nullSink()
{
    return u"larkwell_null"_s;
}

PulseAudioServer::PulseAudioServer() = default;

// Stops the server in the destructor's body, while the temporary folder still exists; the members,
// the folder among them, go afterwards.
PulseAudioServer::~PulseAudioServer()
{
    stop();
}

// Gives the first missing program, pulseaudio before pactl; start relies on an empty string
// meaning that both were found.
QString PulseAudioServer::unavailable()
{
    for (const QString &program : { u"pulseaudio"_s, u"pactl"_s }) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program + u" is not installed"_s;
    }
    return {};
}

// A failed ASSERT returns from this function only, so the caller keeps running unless it checks
// for the failure itself.
void PulseAudioServer::start()
{
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_EQ(unavailable(), QString());
    // A unix socket's path holds at most 107 bytes.
    m_socket = m_folder.filePath(u"native"_s);
    // Counted in encoded bytes, not characters, since one accented letter can take two. At most 99
    // pass, which stays below the limit.
    ASSERT_LT(m_socket.toLocal8Bit().size(), 100) << "the temporary folder's path is too long for a socket";
    const QString scriptPath = m_folder.filePath(u"larkwell.pa"_s);
    {
        // The inner block closes the file, so the whole script is on disk before the server reads
        // it.
        QFile script(scriptPath);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(pulseScript(m_socket));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, pulseFolder(m_folder, u"home"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, pulseFolder(m_folder, u"runtime"_s));
    environment.insert(u"PULSE_RUNTIME_PATH"_s, pulseFolder(m_folder, u"runtime"_s));
    environment.insert(u"PULSE_STATE_PATH"_s, pulseFolder(m_folder, u"state"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, pulseFolder(m_folder, u"config"_s));
    environment.insert(u"LC_ALL"_s, u"C"_s);
    // No bus and no display: otherwise the server tries to start a session bus through X11.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_folder.filePath(u"no-bus"_s));
    environment.remove(u"DISPLAY"_s);
    // An inherited value would name some other server.
    environment.remove(u"PULSE_SERVER"_s);

    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(environment);
    m_server->setWorkingDirectory(m_folder.path());
    // Into a file: a pipe nobody reads would stall the server once its buffer fills.
    m_server->setStandardOutputFile(m_folder.filePath(u"server.log"_s));
    // Appending matters because standard output goes to the same file, which that stream truncates
    // when it opens.
    m_server->setStandardErrorFile(m_folder.filePath(u"server.log"_s), QIODevice::Append);
    // With -n the default script is skipped and -F loads the one written above. Staying in the
    // foreground keeps the server as this QProcess's own child, so its state and terminate apply
    // to it, and the idle time of -1 keeps it up while no client is connected.
    m_server->start(u"pulseaudio"_s,
        { u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--use-pid-file=no"_s, u"--realtime=no"_s,
            u"--high-priority=no"_s, u"--log-target=stderr"_s, u"-F"_s, scriptPath });
    ASSERT_TRUE(m_server->waitForStarted()) << m_server->errorString().toStdString();

    const QDeadlineTimer deadline(patienceMs);
    bool answered = false;
    // The socket file can exist before the server replies, so a pactl run has to succeed as well.
    // The loop ends early if the server exits, and the assertion then shows its log.
    while (!answered && !deadline.hasExpired() && running()) {
        answered = QFile::exists(m_socket) && pactl({ u"info"_s }).ok();
        if (!answered)
            QThread::msleep(50);
    }
    ASSERT_TRUE(answered) << "pulseaudio did not answer: " << log().toStdString();
}

// Does nothing when the server was not started or has already ended, so calling it again is
// harmless. Otherwise it asks politely, waits up to 3 seconds, then kills and waits again.
void PulseAudioServer::stop()
{
    if (!m_server || m_server->state() == QProcess::NotRunning)
        return;
    m_server->terminate();
    if (!m_server->waitForFinished(3000)) {
        m_server->kill();
        m_server->waitForFinished(3000);
    }
}

bool PulseAudioServer::running() const
{
    return m_server && m_server->state() != QProcess::NotRunning;
}

QString PulseAudioServer::address() const
{
    return u"unix:"_s + m_socket;
}

// Names the same home and configuration folders that start created; this call creates none itself.
QProcessEnvironment PulseAudioServer::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PULSE_SERVER"_s, address());
    environment.insert(u"HOME"_s, m_folder.filePath(u"home"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, m_folder.filePath(u"config"_s));
    environment.insert(u"LC_ALL"_s, u"C"_s);
    return environment;
}

PulseAudioServer::PactlRun PulseAudioServer::pactl(const QStringList &arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(clientEnvironment());
    tool.start(u"pactl"_s, QStringList { u"--server"_s, address() } + arguments);
    PactlRun run;
    // Also false when pactl could not be started. The run returned then keeps its exit code of -1
    // and empty output, so ok() is false.
    if (!tool.waitForFinished(patienceMs)) {
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    run.output = tool.readAllStandardOutput();
    run.errors = tool.readAllStandardError();
    // A crashed pactl has no meaningful exit code, so it counts as -1 too.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return run;
}

bool PulseAudioServer::suspendSource(const QString &source, bool suspended) const
{
    return pactl({ u"suspend-source"_s, source, suspended ? u"1"_s : u"0"_s }).ok();
}

bool PulseAudioServer::setDefaultSource(const QString &source) const
{
    return pactl({ u"set-default-source"_s, source }).ok();
}

std::optional<quint32> PulseAudioServer::loadModule(const QString &module, const QString &arguments) const
{
    QStringList command { u"load-module"_s, module };
    // The arguments travel as a single item, spaces included; an empty string is left out rather
    // than passed on.
    if (!arguments.isEmpty())
        command.append(arguments);
    const PactlRun run = pactl(command);
    bool number = false;
    // pactl prints the new module's index, so "23\n" is trimmed and read as 23. Output that is not
    // a number gives none, even after a successful exit.
    const quint32 index = QString::fromUtf8(run.output.trimmed()).toUInt(&number);
    if (!run.ok() || !number)
        return std::nullopt;
    return index;
}

bool PulseAudioServer::unloadModule(quint32 index) const
{
    return pactl({ u"unload-module"_s, QString::number(index) }).ok();
}

// Finds the module through the source_name in its arguments, so a source whose module was loaded
// without one is not found.
std::optional<quint32> PulseAudioServer::moduleOf(const QString &source) const
{
    const PactlRun run = pactl({ u"list"_s, u"short"_s, u"modules"_s });
    if (!run.ok())
        return std::nullopt;
    // Lines are "index<TAB>module<TAB>arguments".
    const QRegularExpression made(u"(^|\\s)source_name="_s + QRegularExpression::escape(source) + u"(\\s|$)"_s);
    for (const QString &line : QString::fromUtf8(run.output).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 3 && made.match(fields.at(2)).hasMatch())
            return fields.at(0).toUInt();
    }
    return std::nullopt;
}

// Reads the file afresh on each call and gives empty bytes when it cannot be opened, as before the
// first start.
QByteArray PulseAudioServer::log() const
{
    QFile file(m_folder.filePath(u"server.log"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace quenby::test
