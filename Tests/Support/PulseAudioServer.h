#pragma once

#include "Support/UntilDone.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quenby::test {

// A private PulseAudio sound server for one test: its own home, runtime and state folders, no
// session bus, and one unix socket that lets anyone in. Its script plants a null output (whose
// monitor is a source that is not a microphone), a 440 Hz sine source at 48 kHz (the default
// source) and copies of it that stand for the kinds of microphone a machine has: a Bluetooth
// headset, a built-in one, one on the sound card's bus and a second headset with the same
// description as the first. It runs as root too (a warning, no refusal). Tests skip when
// `unavailable()` gives a reason.
class PulseAudioServer
{
public:
    // Until the peer answers or ends, however loaded the machine.
    static constexpr int patienceMs = untilDoneMs;

    // The planted sources' names and descriptions.
    struct Planted
    {
        QString name;
        QString description;
    };
    // The sine source; also the server's default source.
    static Planted sine();
    // device.bus=bluetooth.
    static Planted headset();
    // device.form_factor=internal.
    static Planted builtIn();
    // device.bus=pci; its description starts in lower case, to show case-folded sorting.
    static Planted soundCard();
    // No transport; the same description as `headset()`, planted after it.
    static Planted headsetTwin();
    // The null output's name (its monitor is "<name>.monitor").
    static QString nullSink();

    PulseAudioServer();
    ~PulseAudioServer();
    PulseAudioServer(const PulseAudioServer &) = delete;
    PulseAudioServer &operator=(const PulseAudioServer &) = delete;

    // Why the server cannot run here ("" when it can): pulseaudio or pactl is missing.
    [[nodiscard]] static QString unavailable();

    // Starts the server and waits until it answers; fails the test when it does not come up.
    // Use with ASSERT_NO_FATAL_FAILURE.
    void start();
    // Ends the server (also done by the destructor).
    void stop();
    [[nodiscard]] bool running() const;

    // The server's address as libpulse and PULSE_SERVER take it: "unix:/path/native".
    [[nodiscard]] QString address() const;
    // An environment for a child process that should use this server (PULSE_SERVER, and a home
    // of the server's own so no user configuration or autospawn gets in).
    [[nodiscard]] QProcessEnvironment clientEnvironment() const;

    // One pactl run against the server.
    struct PactlRun
    {
        int exitCode = -1;
        QByteArray output;
        QByteArray errors;
        [[nodiscard]] bool ok() const { return exitCode == 0; }
    };
    [[nodiscard]] PactlRun pactl(const QStringList &arguments) const;

    bool suspendSource(const QString &source, bool suspended = true) const;
    bool setDefaultSource(const QString &source) const;
    // Loads `module` with `arguments`; its index, none when the server refused.
    std::optional<quint32> loadModule(const QString &module, const QString &arguments = {}) const;
    bool unloadModule(quint32 index) const;
    // The index of the module that made `source` (for a planted source: to unplug it).
    [[nodiscard]] std::optional<quint32> moduleOf(const QString &source) const;

    // What the server wrote to its standard error so far (for failure messages).
    [[nodiscard]] QByteArray log() const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_server;
    QString m_socket;
};

} // namespace quenby::test
