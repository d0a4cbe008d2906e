#include "ProfileDraft.h"

#include "Profiles/TeamTools.h"

#include <QSet>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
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

ProfileDraft::ProfileDraft(PlatformDocument document, QList<PlatformDocument> ancestors)
    : document(std::move(document))
    , m_ancestors(std::move(ancestors))
{ }

ProfileDraft ProfileDraft::editing(PlatformDocument document, const QList<PlatformDocument> &all)
{
    QList<PlatformDocument> chain = ancestors(document, all);
    return ProfileDraft(std::move(document), std::move(chain));
}

QList<QStringList> ProfileDraft::parentToolLists() const
{
    QList<QStringList> lists;
    lists.reserve(m_ancestors.size() + 1);
    for (auto parent = m_ancestors.crbegin(); parent != m_ancestors.crend(); ++parent)
        lists.append(parent->platformTools());
    return lists;
}

TeamToolsState ProfileDraft::teamTools() const
{
    const QStringList own = document.platformTools();
    QList<QStringList> lists = parentToolLists();
    lists.append(own);

    TeamToolsState state;
    state.on = TeamTools::grantsAll(TeamTools::granted(lists));
    if (own.isEmpty()) {
        for (const PlatformDocument &parent : m_ancestors) {
            if (!parent.platformTools().isEmpty()) {
                state.inherited = parent.name();
                break;
            }
        }
    }
    return state;
}

void ProfileDraft::setTeamTools(bool on)
{
    const QSet<QString> fromParents = TeamTools::granted(parentToolLists());
    QStringList own;
    if (on) {
        if (!TeamTools::grantsAll(fromParents))
            own = TeamTools::names();
    } else {
        for (const QString &name : TeamTools::names()) {
            if (fromParents.contains(name))
                own.append(u'-' + name);
        }
    }
    document.setPlatformTools(own);
}

std::optional<QString> ProfileDraft::defaultProvider(const std::optional<QString> &runtimeType)
{
    if (runtimeType == u"codex"_s)
        return u"openai"_s;
    if (runtimeType == u"claude-code"_s)
        return u"anthropic"_s;
    return std::nullopt;
}

QList<PlatformDocument> ProfileDraft::ancestors(const PlatformDocument &profile, const QList<PlatformDocument> &all)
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

} // namespace quenby
