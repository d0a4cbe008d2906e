#pragma once

#include "Dictation/ChatLevel.h"
#include "Shell/Chat/Reply/ChatDictation.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby::test {

// A dictation owner the test drives by hand: it records what the boxes ask of it and
// publishes `box`, `liveText` and `boxFailure` when told, in the order the test tells it,
// each signal only on a real change as the real owner does.
class FakeChatDictation final : public ChatDictation
{
public:
    enum class Call { start, stop, cancel };

    bool enabled = true;
    bool installing = false;
    QList<Call> calls;
    QList<QUuid> starts;

    [[nodiscard]] bool dictationEnabled() const override { return enabled; }
    [[nodiscard]] bool busy() const override { return installing || m_box.has_value() || m_recording; }
    [[nodiscard]] std::optional<QUuid> box() const override { return m_box; }
    [[nodiscard]] QString liveText() const override { return m_liveText; }
    [[nodiscard]] std::optional<QString> boxFailure() const override { return m_boxFailure; }
    [[nodiscard]] ChatLevel &boxLevel() override { return m_level; }

    // Records the call; `begin` publishes what the real owner would.
    void start(QUuid box) override
    {
        calls.append(Call::start);
        starts.append(box);
    }
    void stop() override { calls.append(Call::stop); }
    void cancel() override { calls.append(Call::cancel); }

    // What the real owner publishes when a dictation into `box` begins.
    void begin(QUuid box)
    {
        publishFailure(std::nullopt);
        publishText(QString());
        m_level.reset();
        publishBox(box);
    }

    void publishBox(std::optional<QUuid> box)
    {
        if (m_box == box)
            return;
        m_box = box;
        Q_EMIT boxChanged();
        Q_EMIT availabilityChanged();
    }
    void publishText(const QString &text)
    {
        if (m_liveText == text)
            return;
        m_liveText = text;
        Q_EMIT liveTextChanged();
    }
    void publishFailure(const std::optional<QString> &failure)
    {
        if (m_boxFailure == failure)
            return;
        m_boxFailure = failure;
        Q_EMIT boxFailureChanged();
    }
    // A dictation elsewhere (not into a box) makes every microphone busy.
    void setRecordingElsewhere(bool recording)
    {
        m_recording = recording;
        Q_EMIT availabilityChanged();
    }
    void setEnabled(bool on)
    {
        enabled = on;
        Q_EMIT availabilityChanged();
    }

private:
    std::optional<QUuid> m_box;
    QString m_liveText;
    std::optional<QString> m_boxFailure;
    ChatLevel m_level;
    bool m_recording = false;
};

} // namespace quenby::test
