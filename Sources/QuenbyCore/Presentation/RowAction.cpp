#include "RowAction.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr WordTable<RowAction::Case, 19> kRowActionTitles { {
    { RowAction::custom, u"" },
    { RowAction::open, u"Open" },
    { RowAction::rename, u"Rename…" },
    { RowAction::duplicate, u"Duplicate" },
    { RowAction::addToBoard, u"Add to board…" },
    { RowAction::update, u"Update" },
    { RowAction::reconnect, u"Reconnect…" },
    { RowAction::pasteKey, u"Paste a key…" },
    { RowAction::replaceValue, u"Replace value…" },
    { RowAction::useIn, u"Use in…" },
    { RowAction::makeLead, u"Make lead" },
    { RowAction::stopAll, u"Stop all" },
    { RowAction::endAll, u"End all…" },
    { RowAction::removeFromBoard, u"Remove from board" },
    { RowAction::unlink, u"Unlink" },
    { RowAction::end, u"End…" },
    { RowAction::delete_, u"Delete…" },
    { RowAction::remove, u"Remove from My library…" },
    { RowAction::removeItem, u"Remove…" },
} };

static_assert(listsCasesInOrder(kRowActionTitles));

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
    return kRowActionTitles[static_cast<size_t>(m_value)].raw.toString();
}

size_t qHash(const RowAction &action, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(action.value()), action.title());
}

} // namespace quenby
