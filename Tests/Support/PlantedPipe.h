#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenby::test {

// A named pipe planted where a reader expects a file, with someone waiting to write `bytes`
// into it the moment a reader opens it: a reader that opens it reads them, one that refuses it
// never does. The pipe keeps a second name beside the first, by which the helper lets the one
// waiting go when it ends, even once the first name was replaced.
class PlantedPipe
{
public:
    PlantedPipe(const QString &path, QByteArray bytes)
        : m_name(QFile::encodeName(path))
        , m_kept(m_name + ".planter")
        , m_bytes(std::move(bytes))
    {
        m_made = ::mkfifo(m_name.constData(), 0600) == 0 && ::link(m_name.constData(), m_kept.constData()) == 0;
        if (!m_made)
            return;
        m_writer = std::thread([this] {
            // A reader that only looks and closes again lets the writer through too, to a pipe
            // no one reads: the write then fails rather than ending the test.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            const int end = ::open(m_kept.constData(), O_WRONLY | O_CLOEXEC);
            if (end >= 0) {
                (void)::write(end, m_bytes.constData(), size_t(m_bytes.size()));
                ::close(end);
            }
        });
    }
    ~PlantedPipe()
    {
        if (!m_made)
            return;
        const int release = ::open(m_kept.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_writer.join();
        if (release >= 0)
            ::close(release);
        ::unlink(m_kept.constData());
    }
    PlantedPipe(const PlantedPipe &) = delete;
    PlantedPipe &operator=(const PlantedPipe &) = delete;

    // The pipe and its second name are in place.
    [[nodiscard]] bool made() const { return m_made; }

private:
    QByteArray m_name;
    QByteArray m_kept;
    QByteArray m_bytes;
    bool m_made = false;
    std::thread m_writer;
};

} // namespace quenby::test
