#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <optional>

namespace quenby::test {

// The fake daemon's memory in its stateful mode (FakeAgentdScript.h): the pairing, the guest
// image, the shared folders, host command access and the credentials kept, changed by the
// requests as a real daemon changes them. Every connection runs on a thread of its own, so
// each answer is worked out under one lock. After every request that changed something the
// whole state is written to `stateFile` (when one is named), for a test to read.
class FakeAgentdState
{
public:
    FakeAgentdState(QJsonObject initial, QString stateFile);

    // The answer line (with its line feed) for the request line `request`; nothing for an
    // operation the state does not keep, which the script's "default" then answers.
    [[nodiscard]] std::optional<QByteArray> answer(const QByteArray &request);

private:
    [[nodiscard]] std::optional<QJsonObject> answerLocked(const QString &op, const QJsonObject &request);
    [[nodiscard]] std::optional<QJsonObject> answerHost(const QString &op, const QJsonObject &request);
    [[nodiscard]] std::optional<QJsonObject> answerFolder(const QString &op, const QJsonObject &request);
    [[nodiscard]] std::optional<QJsonObject> answerCredential(const QString &op, const QJsonObject &request);
    [[nodiscard]] qint64 now() const;
    [[nodiscard]] QString newID(const QString &prefix, int digits, const QString &list, const QString &key);
    void save() const;

    std::mutex m_lock;
    QJsonObject m_state;
    QString m_stateFile;
    qint64 m_made = 0;
};

} // namespace quenby::test
