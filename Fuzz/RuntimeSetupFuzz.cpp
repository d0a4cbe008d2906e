// A runtime's own setup on this computer as the runtime and the person leave it: a few of its
// files (Claude Code's settings.json and ~/.claude.json, Codex's config.toml, instruction files,
// commands, skills) in a home of the fuzzer's own. The scan lists what it finds without
// failing, and folding every item into a definition, reading the TOML tables and lines as the
// import does, settles each one: imported, already there, or refused.

#include "FuzzInput.h"

#include "Pods/CloudDefinition.h"
#include "Runtimes/SetupItem.h"
#include "Runtimes/SetupProvider.h"
#include "Runtimes/SetupScan.h"
#include "Runtimes/SetupToDefinition.h"
#include "Runtimes/TOMLValues.h"

#include <QSet>

using namespace quenby;

namespace {

constexpr const char *setupFiles[] = {
    ".claude/settings.json",
    ".claude.json",
    ".codex/config.toml",
    ".claude/CLAUDE.md",
    ".codex/AGENTS.md",
    ".claude/commands/review.md",
    ".claude/skills/check/SKILL.md",
    ".codex/prompts/fix.md",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    const SetupProvider provider = input.below(2) == 0 ? SetupProvider::claude : SetupProvider::codex;
    const QString home = fuzz::freshFolder(QStringLiteral("home"));
    const int files = 1 + input.below(4);
    for (int n = 0; n < files && !input.empty(); ++n) {
        const QString path = home + u'/' + QString::fromLatin1(setupFiles[input.below(int(std::size(setupFiles)))]);
        fuzz::putFile(path, input.take(input.below(8192)));
    }

    const SetupScan::Result scanned = SetupScan::scan(provider, home);
    for (const SetupItem &item : scanned.items) {
        FUZZ_CHECK(item.provider.value() == provider.value());
        FUZZ_CHECK(!item.name.isEmpty());
        // The TOML the scan hands over reads as it will be read when imported.
        if (const auto *toml = std::get_if<SetupItem::TomlPayload>(&item.payload)) {
            FUZZ_CHECK(!toml->key.isEmpty());
            if (toml->table)
                (void)TOMLValues::table(toml->text);
            else
                (void)TOMLValues::assignment(toml->text);
        }
    }

    const SetupToDefinition::Result merged
        = SetupToDefinition::merge(scanned.items, SetupToDefinition::reader(home), CloudDefinition(), {});
    QSet<QString> settled;
    for (const QString &id : merged.imported + merged.already + merged.refused.keys())
        settled.insert(id);
    for (const SetupItem &item : scanned.items)
        FUZZ_CHECK(settled.contains(item.id()));
    // What the import would save is a document that reads back.
    bool readsBack = true;
    try {
        (void)CloudDefinition::fromData(merged.definition.data());
    } catch (const std::exception &) {
        readsBack = false;
    }
    FUZZ_CHECK(readsBack);
    return 0;
}
