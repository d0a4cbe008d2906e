/*
 * Carries the end of an attach run from one process to another as a small JSON object. The writing
 * side encodes the ending and replaces the named file with it; the reading side decodes the bytes
 * and gives nothing when they do not fit their kind. Both directions use one table of kinds and
 * words, so they cannot drift apart in spelling.
 */
#include "CommandLine/AttachEnding.h"

#include "Support/AtomicFile.h"
#include "Support/DecodingError.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/PosixError.h"

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const std::array<std::pair<AttachEnding::Kind, QStringView>, 3> &attachEndingKinds()
{
    static const std::array<std::pair<AttachEnding::Kind, QStringView>, 3> kinds { {
        { AttachEnding::Kind::exited, u"exited" },
        { AttachEnding::Kind::refused, u"refused" },
        { AttachEnding::Kind::dropping, u"dropping" },
    } };
    return kinds;
}

} // namespace

const char AttachEnding::reportVariable[] = "LARKWELL_ATTACH_REPORT";

QByteArray AttachEnding::encode() const
{
    JSONValue::Object object;
    for (const auto &[known, word] : attachEndingKinds()) {
        if (known == kind)
            object.insert(u"kind"_s, JSONValue(word.toString()));
    }
    // A code set on another kind is left out. An exited ending without one has no member at all,
    // which keeps "not known" apart from a code of 0.
    if (kind == Kind::exited && code)
        object.insert(u"code"_s, JSONValue(*code));
    if (kind == Kind::refused)
        object.insert(u"reason"_s, JSONValue(reason));
    return JSONValue(object).toJSON();
}

std::optional<AttachEnding> AttachEnding::decode(const QByteArray &bytes)
{
    std::optional<JSONValue> value;
    try {
        value = JSONValue::fromJSON(bytes);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    if (!value->object())
        return std::nullopt;
    const std::optional<QString> word = stringMember(*value, u"kind"_s);
    if (!word)
        return std::nullopt;
    AttachEnding ending;
    bool known = false;
    for (const auto &[kind, name] : attachEndingKinds()) {
        if (name == *word) {
            ending.kind = kind;
            known = true;
        }
    }
    if (!known)
        return std::nullopt;
    // A code or reason that belongs to another kind is ignored, not refused, and so are members
    // with other names.
    if (ending.kind == Kind::exited) {
        if (const std::optional<JSONValue> code = value->member(u"code"_s)) {
            // An exit code is a whole number; anything else is no code this command wrote.
            const std::optional<qint64> number = code->integer();
            if (!number)
                return std::nullopt;
            ending.code = *number;
        }
    }
    if (ending.kind == Kind::refused) {
        const std::optional<QString> reason = stringMember(*value, u"reason"_s);
        // An empty reason counts as none, so a refused ending must have its reason set before it
        // is encoded if it is to be read back.
        if (!reason || reason->isEmpty())
            return std::nullopt;
        ending.reason = *reason;
    }
    return ending;
}

void AttachEnding::report() const
{
    // Unset and empty read the same here: no report was asked for.
    const QString path = qEnvironmentVariable(reportVariable);
    if (path.isEmpty())
        return;
    // Whole or not at all for the tab that reads it, and never through a link planted there.
    try {
        AtomicFile::writeOutput(path, encode());
    } catch (const PosixError &) {
    }
}

} // namespace quenby
