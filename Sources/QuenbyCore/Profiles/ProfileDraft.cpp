#include "ProfileDraft.h"

#include "Platform/PlatformDocument.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ProfileDraft {

std::optional<QString> defaultProvider(const std::optional<QString> &runtimeType)
{
    if (runtimeType == u"codex"_s)
        return u"openai"_s;
    if (runtimeType == u"claude-code"_s)
        return u"anthropic"_s;
    return std::nullopt;
}

namespace {

// The first document whose "id" is that text; a document without a text "id" never matches.
const PlatformDocument *profileWithID(const QList<PlatformDocument> &all, const QString &id)
{
    for (const PlatformDocument &document : all) {
        const std::optional<JSONValue> own = document.value({ u"id"_s });
        if (own && own->string() == id)
            return &document;
    }
    return nullptr;
}

} // namespace

QList<PlatformDocument> ancestors(const PlatformDocument &profile, const QList<PlatformDocument> &all)
{
    QList<PlatformDocument> chain;
    QSet<QString> met { profile.id() };
    std::optional<QString> parentID = profile.extends();
    while (parentID && !met.contains(*parentID)) {
        const PlatformDocument *parent = profileWithID(all, *parentID);
        if (!parent)
            break;
        met.insert(*parentID);
        chain.append(*parent);
        parentID = parent->extends();
    }
    return chain;
}

} // namespace quenby::ProfileDraft
