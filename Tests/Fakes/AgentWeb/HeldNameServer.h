#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace quenby::test {

// A name server on the look-up threads: a name beginning "held-" waits until the test lets it
// (or every name) go, as a name server that never answers; every name answers `answer`, and
// each is recorded as it is asked. Shared with the threads, which may outlive a test: a test
// lets every name go before it ends (ReleasedAtEnd).
struct HeldNameServer
{
    explicit HeldNameServer(QHostAddress answer)
        : answer(std::move(answer))
    {
    }

    const QHostAddress answer;
    std::mutex lock;
    std::condition_variable wake;
    bool letGo = false;
    QStringList freed;
    int holding = 0;
    QStringList asked;

    static std::function<QList<QHostAddress>(const QString &)> resolver(const std::shared_ptr<HeldNameServer> &self)
    {
        return [self](const QString &name) {
            std::unique_lock held(self->lock);
            self->asked.append(name);
            if (name.startsWith(QStringLiteral("held-"))) {
                ++self->holding;
                self->wake.wait(held, [&] { return self->letGo || self->freed.contains(name); });
                --self->holding;
            }
            return QList<QHostAddress> { self->answer };
        };
    }
    int holdingNow()
    {
        const std::lock_guard held(lock);
        return holding;
    }
    void release(const QString &name)
    {
        const std::lock_guard held(lock);
        freed.append(name);
        wake.notify_all();
    }
    void release()
    {
        const std::lock_guard held(lock);
        letGo = true;
        wake.notify_all();
    }
};

} // namespace quenby::test
