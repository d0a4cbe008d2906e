// Skills: a SKILL.md's front matter and body as the catalog shows it and as a draft saves it,
// and the platform's listing of a skill's files and of a directory's skills.

#include "FuzzInput.h"
#include "JsonDocument.h"

#include "Conversation/ChatMarkdown.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/SkillCatalog.h"
#include "Library/SkillDraft.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = QString::fromUtf8(bytes);

    (void)SkillCatalog::frontmatter(text);
    const QString body = SkillCatalog::body(text);
    FUZZ_CHECK(text.endsWith(body));
    (void)SkillCatalog::bodyBlocks(text);
    (void)SkillDraft::split(text);
    (void)SkillDraft::preview(text);

    if (const std::optional<JSONValue> json = fuzz::jsonOf(bytes)) {
        (void)CatalogSkillFile::fromJSON(*json);
        (void)DirectorySkill::fromJSON(json);
    }
    return 0;
}
