/*
 * Collects named check results, notes and extra members for one run, then turns them into a JSON
 * report and a pass or fail answer. A table keyed by kind supplies the verdict key, the answer for
 * an empty run and whether notes are included. object() assembles the report from that row and
 * passed(); bytes() and write() both go through object(), so the text and the file carry the same
 * content.
 */
#include "SelfCheckReport.h"

#include "EntryChecks.h"


#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// One row per kind. form() searches by kind, so the order of the rows doesn't matter, but a new
// kind needs a row here.
struct SelfCheckFormRow
{
    SelfCheckReport::Kind kind;
    const char16_t *verdict;
    bool emptyPasses;
    bool notes;
};

// The chat, profile-typing and shell checks judge only what they recorded; the board, pan,
// hits and market checks count a run that reached no check as a failure, since it means the
// scene never came up.
constexpr SelfCheckFormRow selfCheckForms[] = {
    { SelfCheckReport::Kind::chat, u"ok", true, true },
    { SelfCheckReport::Kind::board, u"passed", false, true },
    { SelfCheckReport::Kind::boardBack, u"passed", false, true },
    { SelfCheckReport::Kind::pan, u"ok", false, true },
    { SelfCheckReport::Kind::boardHits, u"ok", false, true },
    { SelfCheckReport::Kind::market, u"ok", false, true },
    { SelfCheckReport::Kind::profileTyping, u"ok", true, true },
    { SelfCheckReport::Kind::shell, u"passed", true, false },
};

} // namespace

SelfCheckReport::Form SelfCheckReport::form(Kind kind)
{
    const auto *row = std::find_if(std::begin(selfCheckForms), std::end(selfCheckForms),
        [kind](const SelfCheckFormRow &candidate) { return candidate.kind == kind; });
    // Q_ASSERT is active in debug builds only; the dereference below relies on the row having been
    // found.
    Q_ASSERT(row != std::end(selfCheckForms));
    return Form { QString::fromUtf16(row->verdict), row->emptyPasses, row->notes };
}

SelfCheckReport::SelfCheckReport(Kind kind)
    : m_kind(kind)
{ }

void SelfCheckReport::check(const QString &name, bool seen)
{
    m_checks.insert(name, seen);
}

void SelfCheckReport::note(const QString &label, JSONValue value)
{
    m_notes.insert(label, std::move(value));
}

void SelfCheckReport::note(const QString &label, const QString &text)
{
    note(label, JSONValue(text));
}

void SelfCheckReport::set(const QString &key, JSONValue value)
{
    m_members.insert(key, std::move(value));
}

std::optional<bool> SelfCheckReport::value(const QString &name) const
{
    const auto found = m_checks.constFind(name);
    if (found == m_checks.constEnd())
        return std::nullopt;
    return *found;
}

bool SelfCheckReport::passed() const
{
    // std::all_of answers true for an empty range, so a run without checks has to be settled
    // first: with nothing recorded, pan fails and chat passes.
    if (m_checks.isEmpty())
        return form(m_kind).emptyPasses;
    return std::all_of(m_checks.cbegin(), m_checks.cend(), [](bool seen) { return seen; });
}

JSONValue::Object SelfCheckReport::object() const
{
    const Form shape = form(m_kind);
    // Starting from the extra members lets the later inserts win: a member set as "checks", or
    // under the verdict key, is overwritten.
    JSONValue::Object report = m_members;
    JSONValue::Object checks;
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        checks.insert(it.key(), JSONValue(it.value()));
    report.insert(u"checks"_s, JSONValue(std::move(checks)));
    // A form without notes also drops a member that was set under "notes", so a shell report never
    // has that key.
    if (shape.notes)
        report.insert(u"notes"_s, JSONValue(m_notes));
    else
        report.remove(u"notes"_s);
    report.insert(shape.verdict, JSONValue(passed()));
    return report;
}

QByteArray SelfCheckReport::bytes() const
{
    return EntryChecks::reportBytes(object());
}

bool SelfCheckReport::write(const QString &path, std::FILE *err) const
{
    if (const std::optional<QString> unwritten = EntryChecks::writeReport(object(), path)) {
        // Without its report a passing run would end with 0 and nothing to show for it.
        std::fprintf(err, "The self-check's report could not be written: %s\n", unwritten->toUtf8().constData());
        return false;
    }
    return passed();
}

} // namespace quenby
