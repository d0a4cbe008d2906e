#pragma once

#include "Account/WebAuthSession.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace quenby::test {

// A scripted browser sign-in. Tests hand `factory()` to the account, read what the sessions
// were asked to open, and end the open session as the person (or the browser) would: with a
// callback address, a cancel, or an error.
class FakeWebAuth
{
public:
    // Sessions made from now on fail to start (or start again).
    void setRefuseStart(bool refuse) { m_state->refuseStart = refuse; }

    [[nodiscard]] WebAuthSessionFactory factory()
    {
        return [state = m_state]() -> std::unique_ptr<WebAuthSession> {
            ++state->created;
            return std::make_unique<Session>(state);
        };
    }

    // Sessions the account made, and how many of them started.
    [[nodiscard]] int created() const { return m_state->created; }
    [[nodiscard]] int started() const { return m_state->started; }
    // Calls of cancel() on a session.
    [[nodiscard]] int cancelCalls() const { return m_state->cancelCalls; }
    [[nodiscard]] QUrl lastAddress() const { return m_state->addresses.isEmpty() ? QUrl() : m_state->addresses.last(); }
    [[nodiscard]] const QString &lastScheme() const { return m_state->scheme; }
    // A started session has not reported yet.
    [[nodiscard]] bool open() const { return bool(m_state->pending); }

    // The browser came back to the callback address with this text.
    void completeWith(const QString &callbackText)
    {
        WebAuthSession::Result result;
        result.callback = callbackText;
        finish(std::move(result));
    }

    // The person closed the sheet, or the session gave up waiting.
    void cancelByPerson()
    {
        WebAuthSession::Result result;
        result.cancelled = true;
        finish(std::move(result));
    }

    void failWith(const QString &error)
    {
        WebAuthSession::Result result;
        result.error = error;
        finish(std::move(result));
    }

private:
    struct State
    {
        bool refuseStart = false;
        int created = 0;
        int started = 0;
        int cancelCalls = 0;
        QList<QUrl> addresses;
        QString scheme;
        WebAuthSession::Completion pending;
    };

    class Session final : public WebAuthSession
    {
    public:
        explicit Session(std::shared_ptr<State> state)
            : m_state(std::move(state))
        { }

        bool start(const QUrl &address, const QString &callbackScheme, Completion completion) override
        {
            if (m_state->refuseStart)
                return false;
            ++m_state->started;
            m_state->addresses.append(address);
            m_state->scheme = callbackScheme;
            m_state->pending = std::move(completion);
            return true;
        }

        void cancel() override
        {
            ++m_state->cancelCalls;
            if (!m_state->pending)
                return;
            Result result;
            result.cancelled = true;
            std::exchange(m_state->pending, {})(std::move(result));
        }

    private:
        std::shared_ptr<State> m_state;
    };

    void finish(WebAuthSession::Result result)
    {
        if (m_state->pending)
            std::exchange(m_state->pending, {})(std::move(result));
    }

    // Shared with the sessions, which may outlive this script or be destroyed before it.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quenby::test
