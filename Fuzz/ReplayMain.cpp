// Replays files through a fuzz target once each, without libFuzzer: the corpus replay of the
// ordinary builds. Arguments are files or folders (every file in a folder, in name order);
// options libFuzzer takes ("-runs=0") are passed over, so one command line serves both, apart
// from -malloc_limit_mb=N, which this replay keeps as libFuzzer does: the first allocation of N
// MB or more ends the run as a crash.

#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

// Allocations of this many bytes or more end the run; 0 allows any.
size_t replayMallocLimit = 0;

[[noreturn]] void replayRefuse(size_t size)
{
    // Told without allocating: this runs inside malloc.
    char text[128];
    const int length = std::snprintf(
        text, sizeof text, "==replay== out of memory: an allocation of %zu bytes is past -malloc_limit_mb\n", size);
    if (length > 0)
        (void)!::write(2, text, size_t(std::min<int>(length, int(sizeof text) - 1)));
    std::abort();
}

} // namespace

// The allocator's own entry points, under the ones every library of this program calls.
extern "C" {
void *__libc_malloc(size_t size) noexcept;
void *__libc_calloc(size_t count, size_t size) noexcept;
void *__libc_realloc(void *pointer, size_t size) noexcept;

void *malloc(size_t size) noexcept
{
    if (replayMallocLimit && size >= replayMallocLimit)
        replayRefuse(size);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) noexcept
{
    if (replayMallocLimit && size && count >= replayMallocLimit / size + (replayMallocLimit % size != 0))
        replayRefuse(count * size);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size) noexcept
{
    if (replayMallocLimit && size >= replayMallocLimit)
        replayRefuse(size);
    return __libc_realloc(pointer, size);
}
}

namespace {

bool replayFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(path), qlonglong(bytes.size()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    bool readable = true;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(u"-malloc_limit_mb="_qs)) {
            replayMallocLimit = size_t(argument.mid(17).toULongLong()) << 20;
            continue;
        }
        if (argument.startsWith(u'-'))
            continue;
        const QFileInfo info(argument);
        QStringList paths;
        if (info.isDir()) {
            for (const QString &name : QDir(argument).entryList(QDir::Files, QDir::Name))
                paths.append(QDir(argument).filePath(name));
        } else {
            paths.append(argument);
        }
        for (const QString &path : paths) {
            readable = replayFile(path) && readable;
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return readable && replayed > 0 ? 0 : 1;
}
