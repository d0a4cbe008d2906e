/*
 * Looks up an action's words, keys, section and order in one constant table indexed by the enum
 * value. A custom action takes only its title from the object itself; its section and order still
 * come from the table's first row.
 */
#include "RowAction.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct RowActionFacts
{
    RowAction::Case value;
    QStringView raw;
    QStringView shortcut;
    bool destructive;
    int section;
    // Orders rise with the sections: 0 in section 1, 10 to 20 in section 2, 30 to 40 in section 3.
    // Sorting by order alone therefore keeps each section together. The three removing actions
    // share 40 and tie.
    int order;
};

// Custom actions sit among the changing ones, after every fixed one there but stop all.
// Shortcuts follow this platform's writing of the keys (Return, Ctrl).
constexpr std::array<RowActionFacts, 19> kRowActionFacts { {
    { RowAction::custom, u"", u"", false, 2, 19 },
    { RowAction::open, u"Open", u"Return", false, 1, 0 },
    { RowAction::rename, u"Rename…", u"Ctrl+R", false, 2, 10 },
    { RowAction::duplicate, u"Duplicate", u"Ctrl+D", false, 2, 11 },
    { RowAction::addToBoard, u"Add to board…", u"", false, 2, 12 },
    { RowAction::update, u"Update", u"", false, 2, 15 },
    { RowAction::reconnect, u"Reconnect…", u"", false, 2, 16 },
    { RowAction::pasteKey, u"Paste a key…", u"", false, 2, 17 },
    { RowAction::replaceValue, u"Replace value…", u"", false, 2, 18 },
    { RowAction::useIn, u"Use in…", u"", false, 2, 13 },
    { RowAction::makeLead, u"Make lead", u"", false, 2, 14 },
    { RowAction::stopAll, u"Stop all", u"", false, 2, 20 },
    { RowAction::endAll, u"End all…", u"", false, 3, 32 },
    { RowAction::removeFromBoard, u"Remove from board", u"", false, 3, 30 },
    { RowAction::unlink, u"Unlink", u"", false, 3, 31 },
    { RowAction::end, u"End…", u"", false, 3, 33 },
    { RowAction::delete_, u"Delete…", u"Ctrl+Backspace", true, 3, 40 },
    { RowAction::remove, u"Remove from My library…", u"", true, 3, 40 },
    { RowAction::removeItem, u"Remove…", u"", true, 3, 40 },
} };

// The lookup below is by position, so row n must describe case n; this stops the build when the
// rows and the enum fall out of step.
static_assert(listsCasesInOrder(kRowActionFacts));

const RowActionFacts &rowActionFacts(RowAction::Case value)
{
    return kRowActionFacts[static_cast<size_t>(value)];
}

} // namespace

RowAction RowAction::customTitled(QString title)
{
    RowAction action(custom);
    action.m_title = std::move(title);
    return action;
}

QString RowAction::title() const
{
    if (m_value == custom)
        return m_title;
    return rowActionFacts(m_value).raw.toString();
}

std::optional<QString> RowAction::shortcut() const
{
    const QStringView keys = rowActionFacts(m_value).shortcut;
    // An empty table entry stands for no shortcut, so callers never receive an empty text.
    if (keys.isEmpty())
        return std::nullopt;
    return keys.toString();
}

bool RowAction::destructive() const
{
    return rowActionFacts(m_value).destructive;
}

bool RowAction::opensModal() const
{
    // Judged by the last character of the title, so a custom title ending in the single character
    // "…" counts as well, while one ending in three plain dots does not.
    return title().endsWith(u'…');
}

int RowAction::section() const
{
    return rowActionFacts(m_value).section;
}

int RowAction::orderKey() const
{
    return rowActionFacts(m_value).order;
}

size_t qHash(const RowAction &action, size_t seed) noexcept
{
    // Hashes the same two things equality compares. For a fixed action the title follows from the
    // case, so only custom actions are told apart by it.
    return qHashMulti(seed, static_cast<int>(action.value()), action.title());
}

} // namespace quenby
