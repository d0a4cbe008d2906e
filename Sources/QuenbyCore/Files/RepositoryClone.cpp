/*
 * Converts one clone record to and from JSON, with a single word table serving both directions so
 * that a written phase reads back as the same phase. Reading is all or nothing: the required texts
 * come first, then the phase word, then the optional keys, and the first misfit yields nothing.
 */
#include "Files/RepositoryClone.h"

#include "Support/JsonMembers.h"
#include "Support/WordTable.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// These words are the stored format, so changing one makes records saved with the old word
// unreadable. A new phase needs its own row and a larger table size; without a row phaseText()
// gives an empty string.
constexpr WordTable<RepositoryClone::Phase, 3> kClonePhaseWords { {
    { RepositoryClone::Phase::waiting, u"waiting" },
    { RepositoryClone::Phase::cloning, u"cloning" },
    { RepositoryClone::Phase::failed, u"failed" },
} };

// A missing or null optional key is absent; any other kind than text makes the record unreadable.
bool readOptionalCloneText(const JSONValue &object, const QString &key, std::optional<QString> &into)
{
    const std::optional<JSONValue> member = object.member(key);
    if (!member || member->isNull())
        return true;
    into = member->string();
    return into.has_value();
}

} // namespace

RepositoryClone::RepositoryClone(
    QString repo, Phase phase, std::optional<QString> operation, std::optional<QString> code)
    : repo(std::move(repo))
    , phase(phase)
    , operation(std::move(operation))
    , code(std::move(code))
{ }

QString RepositoryClone::phaseText(Phase phase)
{
    return wordOf(kClonePhaseWords, phase).value_or(QStringView()).toString();
}

std::optional<RepositoryClone::Phase> RepositoryClone::phaseFrom(const QString &text)
{
    return caseOf(kClonePhaseWords, text);
}

JSONValue RepositoryClone::json() const
{
    JSONValue::Object object {
        { u"repo"_s, JSONValue(repo) },
        { u"phase"_s, JSONValue(phaseText(phase)) },
    };
    // Presence decides, not content: an empty but present text is still written.
    if (operation)
        object.insert(u"operation"_s, JSONValue(*operation));
    if (code)
        object.insert(u"code"_s, JSONValue(*code));
    return JSONValue(std::move(object));
}

std::optional<RepositoryClone> RepositoryClone::fromJSON(const JSONValue &value)
{
    if (!value.object())
        return std::nullopt;
    const std::optional<QString> repo = stringMember(value, u"repo"_s);
    const std::optional<QString> phaseWord = stringMember(value, u"phase"_s);
    if (!repo || !phaseWord)
        return std::nullopt;
    const std::optional<Phase> phase = phaseFrom(*phaseWord);
    if (!phase)
        return std::nullopt;
    RepositoryClone clone(*repo, *phase);
    // The keys are read straight into the local record; if the second one misfits, the half-filled
    // record is discarded and the caller never sees it.
    if (!readOptionalCloneText(value, u"operation"_s, clone.operation)
        || !readOptionalCloneText(value, u"code"_s, clone.code))
        return std::nullopt;
    return clone;
}

} // namespace quenby
