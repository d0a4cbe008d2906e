/*
 * Stands in for the sound system by answering from plain fields that a test edits directly.
 * Opening a device creates a Stream record shared by two holders: the list here, through which the
 * test inspects it and fires its events, and the returned input, which marks it started or closed.
 * Records stay in the list after closing, so the history of opens remains readable.
 */
#pragma once

#include "Dictation/Capture/CaptureBackend.h"
#include "Dictation/Capture/CaptureError.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace quenby::test {

// A sound system the test plays: inputs with a default, streams that record whether they were
// opened, started and closed, and route changes on demand. Used on the capture thread, which in
// these tests is the test's own.
class FakeCaptureBackend final : public CaptureBackend
{
public:
    struct Stream
    {
        QString uid;
        quint32 deviceID = 0;
        bool pinned = false;
        bool started = false;
        bool open = true;
        CaptureInput::Events events;
    };

    QList<MicrophoneStatus> devices;
    QString defaultUid;
    bool lidClosed = false;
    bool refuseStart = false;
    std::vector<std::shared_ptr<Stream>> streams;
    // Empty until watch() and again after unwatch(). Editing the fields above does not call it;
    // the test does that itself to announce a change.
    std::function<void()> changed;

    [[nodiscard]] MicrophoneStatus current(const QString &uid) const override
    {
        // An empty uid follows the default input, so changing `defaultUid` changes the answer to
        // the next query.
        const QString wanted = uid.isEmpty() ? defaultUid : uid;
        const auto found = std::find_if(devices.cbegin(), devices.cend(),
                                        [&wanted](const MicrophoneStatus &device) { return device.uid == wanted; });
        // A missing device is reported as a status whose name says why, not as an exception;
        // open() is where absence throws.
        if (found == devices.cend()) {
            MicrophoneStatus none;
            none.name = (uid.isEmpty() ? MicrophoneStatus::noInputDevice : MicrophoneStatus::selectedDisconnected)
                            .toString();
            return none;
        }
        // Works on a copy, so the lid's effect is computed per query and `devices` stays as the
        // test set it.
        MicrophoneStatus status = *found;
        status.blockedByLid = lidClosed && status.isBuiltIn;
        return status;
    }

    [[nodiscard]] std::unique_ptr<CaptureInput> open(const MicrophoneStatus &device, bool pinned,
                                                     CaptureInput::Events events) override
    {
        // Checked before a record is made, so a refused open leaves nothing in `streams`.
        if (device.deviceID == 0)
            throw CaptureError::noMicrophone();
        auto stream = std::make_shared<Stream>();
        stream->uid = device.uid;
        stream->deviceID = device.deviceID;
        stream->pinned = pinned;
        stream->events = std::move(events);
        streams.push_back(stream);
        return std::make_unique<Input>(stream, this);
    }

    void watch(std::function<void()> given) override { changed = std::move(given); }
    void unwatch() override { changed = {}; }

    // The stream still open, if any.
    [[nodiscard]] std::shared_ptr<Stream> live() const
    {
        // Searches in opening order, so with two streams open the older one is returned. Open does
        // not imply started.
        for (const auto &stream : streams) {
            if (stream->open)
                return stream;
        }
        return {};
    }

    [[nodiscard]] static MicrophoneStatus input(const QString &uid, quint32 id, bool builtIn = false,
                                                bool bluetooth = false)
    {
        MicrophoneStatus status;
        status.uid = uid;
        status.name = uid;
        status.deviceID = id;
        status.isBuiltIn = builtIn;
        status.isBluetooth = bluetooth;
        return status;
    }

private:
    class Input final : public CaptureInput
    {
    public:
        // The backend is held by plain pointer and read in start(), so it must still exist then;
        // the destructor touches only the shared record.
        Input(std::shared_ptr<Stream> stream, const FakeCaptureBackend *backend)
            : m_stream(std::move(stream))
            , m_backend(backend)
        { }
        ~Input() override { m_stream->open = false; }
        void start() override
        {
            // Read at start time, so a test can refuse a stream that opened normally. That stream
            // stays open and unstarted until its input is destroyed.
            if (m_backend->refuseStart)
                throw CaptureError::noMicrophone();
            m_stream->started = true;
        }

    private:
        std::shared_ptr<Stream> m_stream;
        const FakeCaptureBackend *m_backend;
    };
};

} // namespace quenby::test
