// Replays files through a fuzz target once each, without libFuzzer: the corpus replay of the
// ordinary builds. Arguments are files or folders (every file in a folder, in name order);
// options libFuzzer takes ("-runs=0") are passed over, so one command line serves both.

#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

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
