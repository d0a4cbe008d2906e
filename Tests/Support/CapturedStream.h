#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace quenby::test {

// A stream in memory standing in for standard output or standard error.
class CapturedStream
{
public:
    CapturedStream()
        : m_file(open_memstream(&m_buffer, &m_size))
    { }
    ~CapturedStream()
    {
        std::fclose(m_file);
        std::free(m_buffer);
    }
    CapturedStream(const CapturedStream &) = delete;
    CapturedStream &operator=(const CapturedStream &) = delete;

    [[nodiscard]] std::FILE *file() const { return m_file; }
    [[nodiscard]] QByteArray text() const
    {
        std::fflush(m_file);
        return QByteArray(m_buffer, static_cast<qsizetype>(m_size));
    }
    // What was written, read as UTF-8.
    [[nodiscard]] QString words() const { return QString::fromUtf8(text()); }

private:
    char *m_buffer = nullptr;
    size_t m_size = 0;
    std::FILE *m_file;
};

} // namespace quenby::test
