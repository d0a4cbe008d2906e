// Inputs that real accounts reach only at the edge, at 1x, 10x and 100x: the time of each
// should grow as its input does. A board's unsaved record read back with its card ids, a
// skill upload of many folders assembled, the network addresses of a long paste, and the
// changed-files tree of one deep path (whose rows each carry their whole path, so the rows
// themselves grow as the square of the depth).
#include "Board/BoardSyncUnsaved.h"
#include "Files/ChangedTree.h"
#include "Files/FilesChange.h"
#include "Library/SkillDraft.h"
#include "Profiles/NetworkSetting.h"
#include "Support/JSONValue.h"

#include <QStringList>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

void BM_BoardUnsavedRead(benchmark::State &state)
{
    JSONValue::Array ids;
    for (qint64 i = 0; i < state.range(0); ++i)
        ids.append(JSONValue(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    JSONValue::Object record;
    record.insert(u"layout"_s, JSONValue(JSONValue::Object {}));
    record.insert(u"version"_s, JSONValue(qint64(7)));
    record.insert(u"changed"_s, JSONValue(ids));
    record.insert(u"removed"_s, JSONValue(ids));
    const QByteArray text = JSONValue(record).toJSON();
    for (auto _ : state)
        benchmark::DoNotOptimize(BoardSyncUnsaved::fromJSON(JSONValue::fromJSON(text)));
}
BENCHMARK(BM_BoardUnsavedRead)->ArgName("ids")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SkillUploadAssembly(benchmark::State &state)
{
    QMap<QString, SkillDraft::Read> reads;
    for (qint64 folder = 0; folder < state.range(0); ++folder) {
        const QString root = u"skill-"_s + QString::number(folder) + u'/';
        reads.insert(root + u"SKILL.md"_s,
            SkillDraft::Read::text(
                u"---\nname: skill-"_s + QString::number(folder) + u"\ndescription: one of many\n---\nBody\n"_s));
        for (int file = 0; file < 4; ++file)
            reads.insert(root + u"notes/"_s + QString::number(file) + u".md"_s, SkillDraft::Read::text(u"notes"_s));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SkillDraft::uploaded(reads));
}
BENCHMARK(BM_SkillUploadAssembly)->ArgName("folders")->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_NetworkAddressesOfAPaste(benchmark::State &state)
{
    QStringList names;
    for (qint64 i = 0; i < state.range(0); ++i)
        names.append(u"host-"_s + QString::number(i) + u".example.com"_s);
    const QString pasted = names.join(u", "_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkSetting::addresses(pasted));
}
BENCHMARK(BM_NetworkAddressesOfAPaste)
    ->ArgName("names")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_ChangedTreeDeepPath(benchmark::State &state)
{
    QStringList folders;
    for (qint64 i = 0; i < state.range(0); ++i)
        folders.append(u"f"_s + QString::number(i % 10));
    const QList<FilesChange> changes { FilesChange {
        folders.join(u'/') + u"/file.txt"_s, FilesChangeStatus(u"M"_s), false, 1, 1 } };
    for (auto _ : state)
        benchmark::DoNotOptimize(ChangedTree::rows(changes));
}
BENCHMARK(BM_ChangedTreeDeepPath)->ArgName("depth")->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
