#include "Shell/Kit/KeyedTask.h"

#include "Support/Failure.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcKeyedTask, "kit.task")

} // namespace

KeyedTask::KeyedTask() = default;

KeyedTask::~KeyedTask()
{
    stop();
}

bool KeyedTask::run(const QString &key, Body body)
{
    if (m_key == key)
        return false;
    stop();
    m_key = key;
    m_stop.emplace();
    if (body)
        drive(std::move(body), m_stop->get_token());
    return true;
}

void KeyedTask::stop()
{
    if (m_stop)
        m_stop->request_stop();
    m_stop.reset();
    m_key.reset();
}

QCoro::Task<void> KeyedTask::drive(Body body, std::stop_token stop)
{
    try {
        QCoro::Task<void> running = body(stop);
        co_await std::move(running);
    } catch (const CancelledError &) {
        // Stopped: the ordinary end of a body whose key changed or whose view hid.
    } catch (const std::exception &failure) {
        qCDebug(lcKeyedTask) << "A keyed task ended with a failure:" << Failure::sentenceOf(failure);
    } catch (...) {
        qCDebug(lcKeyedTask) << "A keyed task ended with a failure";
    }
}

} // namespace quenby
