// The runtimes' saved conversations as the runtimes leave them: a few files of JSON lines,
// each under one of a handful of names below the conversations folder, with its own time.
// The walk lists only conversation files inside that folder whose first record naming a folder
// names the one asked about, one per id, newest first.

#include "FuzzInput.h"

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentConversations.h"
#include "Runtimes/CLIProvider.h"

#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quenby;

namespace {

// Where a file may stand below the conversations folder: what is listed, what is passed over.
constexpr const char *conversationNames[] = {
    "-fuzz-work/a.jsonl",
    "-fuzz-work/b.jsonl",
    "2026/01/01/rollout-1.jsonl",
    "deep/er/c.jsonl",
    "-fuzz-work/subagents/d.jsonl",
    "-fuzz-work/e.json",
    "-fuzz-work/.jsonl",
    "-fuzz-work/f.JSONL",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    const CLIProvider provider
        = *CLIProvider::fromRawValue(input.below(2) == 0 ? QStringLiteral("claude") : QStringLiteral("codex"));
    const AgentAdapter &adapter = provider.adapter();
    const QString configuration = fuzz::freshFolder(QStringLiteral("config"));
    const QString root = configuration + u'/' + adapter.conversations.root;

    const int files = 1 + input.below(4);
    for (int n = 0; n < files && !input.empty(); ++n) {
        const QString name = QString::fromLatin1(conversationNames[input.below(int(std::size(conversationNames)))]);
        const qint64 seconds = 1'700'000'000 + input.below(4);
        const QByteArray bytes = input.take(input.below(4096)).toByteArray();
        const QString path = root + u'/' + name;
        fuzz::putFile(path, bytes);
        const struct timespec times[2] = { { time_t(seconds), 0 }, { time_t(seconds), 0 } };
        FUZZ_CHECK(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
    }

    const QString wanted = QStringLiteral("/fuzz/work");
    const QList<AgentConversation> found
        = AgentConversations::list(provider, QUrl::fromLocalFile(configuration), wanted);
    QSet<QUuid> ids;
    for (qsizetype at = 0; at < found.size(); ++at) {
        const AgentConversation &conversation = found.at(at);
        FUZZ_CHECK(conversation.path.startsWith(root + u'/'));
        FUZZ_CHECK(conversation.path.endsWith(QStringLiteral(".jsonl")));
        FUZZ_CHECK(!conversation.path.contains(QStringLiteral("/subagents/")));
        FUZZ_CHECK(QFile::exists(conversation.path));
        FUZZ_CHECK(AgentConversations::canonical(conversation.directory) == wanted);
        FUZZ_CHECK(!conversation.id.isNull());
        FUZZ_CHECK(!ids.contains(conversation.id));
        ids.insert(conversation.id);
        FUZZ_CHECK(at == 0 || found.at(at - 1).modified >= conversation.modified);
    }
    return 0;
}
