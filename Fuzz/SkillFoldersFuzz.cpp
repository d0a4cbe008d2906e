// A folder of skills the person drops, as whoever made it left it: a few files under a handful
// of names (hidden ones, nested ones), now and then a link or a pipe among them. The reader
// takes only the regular files that are not hidden, each as text exactly when it is UTF-8
// without U+0000, never more than its file limit, and the sheet makes its skills of them.

#include "FuzzInput.h"

#include "Library/SkillDraft.h"
#include "Library/SkillFolderFiles.h"

#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

using namespace quenby;

namespace {

constexpr const char *skillFolderNames[] = {
    "SKILL.md",
    "review/SKILL.md",
    "review/notes.md",
    "review/scripts/run.sh",
    "deep/inner/SKILL.md",
    ".hidden/SKILL.md",
    "review/.secret",
    "Other/SKILL.md",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    const QString folder = fuzz::freshFolder(QStringLiteral("dropped"));
    // What a regular file planted under each relative name holds.
    QHash<QString, QByteArray> planted;
    const int entries = 1 + input.below(6);
    for (int n = 0; n < entries && !input.empty(); ++n) {
        const QString name = QString::fromLatin1(skillFolderNames[input.below(int(std::size(skillFolderNames)))]);
        const QString path = folder + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        if (QFileInfo(path).isDir())
            continue;
        QFile::remove(path);
        planted.remove(name);
        const QByteArray encoded = QFile::encodeName(path);
        switch (input.below(8)) {
        case 0:
            FUZZ_CHECK(::symlink("/etc/passwd", encoded.constData()) == 0);
            break;
        case 1:
            FUZZ_CHECK(::mkfifo(encoded.constData(), 0600) == 0);
            break;
        default: {
            const QByteArray bytes = input.take(input.below(4096)).toByteArray();
            fuzz::putFile(path, bytes);
            planted.insert(name, bytes);
        }
        }
    }

    const QMap<QString, SkillDraft::Read> reads = SkillFolderFiles::read(folder);
    FUZZ_CHECK(reads.size() <= SkillFolderFiles::fileLimit);
    for (auto it = reads.cbegin(); it != reads.cend(); ++it) {
        FUZZ_CHECK(planted.contains(it.key()));
        FUZZ_CHECK(!it.key().startsWith(u'.') && !it.key().contains(QStringLiteral("/.")));
        const QByteArray &bytes = planted.value(it.key());
        if (bytes.contains('\0'))
            FUZZ_CHECK(it.value().isBinary());
        if (!it.value().isBinary())
            FUZZ_CHECK(*it.value().content == QString::fromUtf8(bytes));
    }
    for (auto it = planted.cbegin(); it != planted.cend(); ++it) {
        if (!it.key().startsWith(u'.') && !it.key().contains(QStringLiteral("/.")))
            FUZZ_CHECK(reads.contains(it.key()));
    }

    // The skills the sheet then makes of what was read.
    (void)SkillDraft::uploaded(reads);
    return 0;
}
