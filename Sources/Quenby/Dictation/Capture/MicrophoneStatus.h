#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace quenby {

class LidState;

// One sound input as dictation sees it: what the Dictation page lists, what a recording will
// use for a chosen input or for the system's default, and whether that input is connected over
// Bluetooth or built in and so silenced by a closed lid. A plain value; the two queries ask
// the sound server (PulseAudio, or PipeWire through its PulseAudio face) anew on every call and
// never fail: an unreachable server reads as no input at all.
struct MicrophoneStatus
{
    // The two results that stand for a missing input; `name` carries the sentence.
    inline static constexpr QStringView noInputDevice = u"No input device";
    inline static constexpr QStringView selectedDisconnected = u"Selected microphone disconnected";
    // The name of an input that reports none.
    inline static constexpr QStringView systemDefault = u"System default";

    // The input's description as the sound server gives it ("Built-in Audio Analog Stereo").
    QString name;
    // The lid is closed and this is the built-in input.
    bool blockedByLid = false;
    // The server's index of the source plus one (the server counts from 0); 0 means none.
    quint32 deviceID = 0;
    // The source's name, persistent across restarts: what Preferences keeps as microphoneUID.
    QString uid;
    bool isBluetooth = false;
    bool isBuiltIn = false;

    friend bool operator==(const MicrophoneStatus &, const MicrophoneStatus &) = default;

    // Where the queries ask: the sound server's address ("" is the session's own, as libpulse
    // finds it) and the lid (null is the machine's own).
    struct Source
    {
        QString server;
        const LidState *lid = nullptr;
        // How long one query may wait for the server in all, so one that hangs cannot hang
        // the page or the start of a dictation.
        int patienceMs = 2000;
    };

    // The inputs now present that are not another output's monitor, sorted by name (case
    // folded, stable); empty when the server cannot be reached.
    [[nodiscard]] static QList<MicrophoneStatus> available(const Source &source);
    // (Overloads rather than default arguments: a nested type's member initializers are not
    // usable in a default argument inside its own enclosing class.)
    [[nodiscard]] static QList<MicrophoneStatus> available();
    // The input a recording uses for `uid`; "" is the server's default source. A chosen uid
    // that no present input has reads as "Selected microphone disconnected", never as the
    // default.
    [[nodiscard]] static MicrophoneStatus current(const QString &uid, const Source &source);
    [[nodiscard]] static MicrophoneStatus current(const QString &uid);
};

} // namespace quenby
