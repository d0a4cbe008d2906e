/*
 * Reads which workspace state an answer shows, and hashes it so that a saved version's details
 * count as well as its kind.
 */
#include "FilesSource.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const FilesSource FilesSource::live { Kind(u"live"_s), std::nullopt };

FilesSource FilesSource::fromJSON(const std::optional<JSONValue> &value)
{
    const JSONValue object = value.value_or(JSONValue());
    // A missing word becomes an empty one, which matches no row of the word table.
    Kind kind(stringMember(object, u"kind"_s).value_or(QString()));
    std::optional<FilesVersion> version;
    // Version members are read for this kind only; `version` still stays empty when the object has
    // no text id.
    if (kind == Kind::version)
        version = FilesVersion::fromJSON(object);
    return FilesSource { std::move(kind), std::move(version) };
}

} // namespace quenby

namespace quenby {

std::size_t qHash(const FilesSource &source, std::size_t seed)
{
    // The raw word is hashed too, since different unrecognised words share the one case `unknown`.
    seed = qHashMulti(seed, static_cast<int>(source.kind.value()), source.kind.raw());
    if (const std::optional<FilesVersion> &version = source.version) {
        seed = qHashMulti(seed, version->id, version->reason);
        if (version->savedAt)
            seed = qHashMulti(seed, version->savedAt->toMSecsSinceEpoch());
    }
    return seed;
}

} // namespace quenby
