// Reading a folder the person drops on the add-skill sheet: a folder of many small files, and
// one that holds a single huge text file. The time of one walk, and the most memory it holds.

#include "Library/SkillFolderFiles.h"

#include "CountingAllocator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::bench::CountingAllocator;

namespace {

void foldersWrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// A skill folder with `files` small notes under a few subfolders.
void foldersManySmall(const QTemporaryDir &root, int files)
{
    foldersWrite(root.filePath(u"SKILL.md"_s), "---\nname: many\ndescription: Many notes.\n---\nRead them.\n");
    for (int index = 0; index < files; ++index)
        foldersWrite(root.filePath(u"notes/%1/note-%2.md"_s.arg(index % 8).arg(index)),
            "# Note\n\nA short line of text for the walk to read.\n");
}

// A skill folder whose one other file is `megabytes` of text.
void foldersOneHuge(const QTemporaryDir &root, int megabytes)
{
    foldersWrite(root.filePath(u"SKILL.md"_s), "---\nname: huge\ndescription: One big file.\n---\n");
    QFile file(root.filePath(u"data.txt"_s));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray block = QByteArray("a line of plain text that repeats\n").repeated(30'000);
    qint64 written = 0;
    while (written < qint64(megabytes) * 1'000'000)
        written += file.write(block);
}

void walk(benchmark::State &state, const QString &folder)
{
    qsizetype files = 0;
    for (auto _ : state) {
        const QMap<QString, SkillDraft::Read> reads = SkillFolderFiles::read(folder);
        files = reads.size();
        benchmark::DoNotOptimize(files);
    }
    state.counters["files"] = double(files);
    if (!CountingAllocator::available())
        return;
    CountingAllocator::start();
    {
        const QMap<QString, SkillDraft::Read> reads = SkillFolderFiles::read(folder);
        benchmark::DoNotOptimize(reads.size());
    }
    CountingAllocator::stop();
    state.counters["peak_MB"] = double(CountingAllocator::peak()) / 1e6;
}

void SkillFolderOfSmallFiles(benchmark::State &state)
{
    const QTemporaryDir root;
    foldersManySmall(root, int(state.range(0)));
    walk(state, root.path());
}
BENCHMARK(SkillFolderOfSmallFiles)->Arg(800)->Unit(benchmark::kMillisecond);

void SkillFolderWithAHugeFile(benchmark::State &state)
{
    const QTemporaryDir root;
    foldersOneHuge(root, int(state.range(0)));
    walk(state, root.path());
}
BENCHMARK(SkillFolderWithAHugeFile)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
