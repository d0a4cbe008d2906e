#pragma once

// What every fuzz target shares: a cursor that takes choices and pieces out of the input, and
// the check that stops a run the way a sanitizer report does. Works in C and C++, so the guest
// module's C target uses it too.

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#ifdef __cplusplus
extern "C" {
#endif
int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
#ifdef __cplusplus
}
#endif

// A broken promise of the reader under test: told on standard error, then the run ends as a
// crash, so libFuzzer keeps the input and the replay fails.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (0)

#ifdef __cplusplus

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace quenby::fuzz {

// Takes from the front of the input: small numbers steer a target (where to cut, how to
// resize), and the rest is what the reader reads.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(reinterpret_cast<const char *>(data))
        , m_size(qsizetype(size))
    { }

    [[nodiscard]] bool empty() const { return m_at >= m_size; }
    [[nodiscard]] qsizetype remaining() const { return m_size - m_at; }

    // One byte, 0 once the input is used up.
    [[nodiscard]] quint8 byte() { return empty() ? 0 : quint8(m_data[m_at++]); }
    // A number in [0, bound), from one or two bytes; 0 for a bound of 0.
    [[nodiscard]] int below(int bound)
    {
        if (bound <= 0)
            return 0;
        const int value = bound > 256 ? (byte() << 8 | byte()) : byte();
        return value % bound;
    }
    // At most `most` bytes.
    [[nodiscard]] QByteArrayView take(qsizetype most)
    {
        const qsizetype n = std::min(most, remaining());
        const QByteArrayView piece(m_data + m_at, n);
        m_at += n;
        return piece;
    }
    // Everything not taken yet.
    [[nodiscard]] QByteArrayView rest() { return take(remaining()); }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_at = 0;
};

// The whole input as bytes and as UTF-8 text (invalid sequences become U+FFFD, as every reader
// of outside text meets them).
inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
inline QString textOf(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// For readers of files: a folder of the run's own, emptied before each input (a fresh `name`
// below a temporary folder made once per run).
inline QString freshFolder(const QString &name)
{
    static QTemporaryDir scratch;
    const QString path = scratch.path() + u'/' + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// `bytes` as the whole of the file at `path`, its folders made first.
inline void putFile(const QString &path, QByteArrayView bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

// Readers that are QObjects, or that start timers, want an application object: one per run.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
}

} // namespace quenby::fuzz

#endif
