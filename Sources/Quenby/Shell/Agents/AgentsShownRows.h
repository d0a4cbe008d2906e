#pragma once

#include "AgentsCells.h"
#include "Presentation/AgentsTableRow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>

namespace quenby {

// What the agents table shows of each agent, kept between redraws by agent id: the row, the
// facts of the record its cells read, and how wide its values are. Handed the next rows, it
// says which of them changed, so the table builds only those again, and how wide each
// column's widest value is, so no column is made narrower than its values. The widths of rows
// it forgot by a clear, a change of table or a take that left them out are kept aside, so a
// switch between the tabs, or a search taken back, measures only the rows that changed
// meanwhile.
class AgentsShownRows
{
public:
    static constexpr int columns = 5;

    // Takes the rows of the next redraw (one table's: `ended` says which) with the facts of
    // their records, in the same order. Answers the ids whose row or facts differ from the
    // last redraw's, or that it did not show; ids it showed and no longer lists are forgotten.
    QSet<QString> take(const QList<AgentsTableRow> &rows, const QList<AgentsCells::RecordFacts> &facts, bool ended);

    // Of the ids the last `take` answered, those it did not show before whose row and facts
    // read as when it last showed them (a search taken back): a table that kept their rows
    // may show those again.
    [[nodiscard]] const QSet<QString> &returned() const { return m_returned; }

    // Takes again one row of the last redraw's, whose agent's record changed (of the same
    // table: `ended` says which); answers whether it reads differently or was not shown.
    bool retake(const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool ended);

    // Forgets the row of an agent the table no longer lists.
    void forget(const QString &id);

    // A change of the filters, told row by row instead of by a whole `take`: `hide` stops
    // showing the row of `id` and keeps its widths aside, as a take that left it out would;
    // `show` shows a row the last redraw did not (of the same table: `ended` says which) and
    // answers how it reads against when it last showed.
    enum class Showing {
        // As when it last showed: a table that kept its row may show that again.
        again,
        // Otherwise, or never shown: the table builds it anew.
        anew,
        // It shows already (an agent listed twice): nothing was taken.
        already,
    };
    // `made` names the making of `row` (never two rows alike, 0 for none): a row shown with the
    // name it was kept with is the same without reading it again.
    void hide(const QString &id);
    // Stops showing every row but those of `kept`: a keystroke that hides a thousand rows
    // marks them all in one pass and counts again the widths of the few that stay.
    void hideAllBut(const QStringList &kept);
    Showing show(const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool ended, quint64 made = 0);
    // Ends a run of `hide` and `show`: widths aside past what is worth keeping are forgotten.
    void trimAside();

    // The widest value of each column over every row taken last; 0 for the Agent column.
    [[nodiscard]] std::array<int, columns> widest() const;

    // Forgets everything shown: the next `take` answers every id.
    void clear();

    [[nodiscard]] qsizetype size() const { return m_shown; }

private:
    struct Shown
    {
        // Held apart, so the entries a keystroke walks through are small.
        std::shared_ptr<const AgentsTableRow> row;
        AgentsCells::RecordFacts facts;
        std::array<int, columns> widths {};
        // Shown now (marked with its table's present showing), or kept aside with its widths
        // since it last showed (any other mark).
        quint64 shownIn = 0;
        bool measured = false;
        // The making of `row` it was shown with, 0 for none known.
        quint64 made = 0;
    };

    // Keeps the row and its widths and shows it; answers whether it differs from what was
    // shown, and whether it came back from aside as it was.
    bool keep(const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool *again = nullptr);
    // Adds (+1) or takes away (-1) the widths of one shown row from the counts.
    void count(const std::array<int, columns> &widths, int by);
    // Shows nothing more, every row kept aside with its widths for the next take of its table.
    void drop();
    [[nodiscard]] QHash<QString, Shown> &rows() { return m_rows[m_ended ? 1 : 0]; }
    [[nodiscard]] bool isShown(const Shown &entry) const { return entry.shownIn == m_showing[m_ended ? 1 : 0]; }
    void markShown(Shown &entry) const { entry.shownIn = m_showing[m_ended ? 1 : 0]; }
    static void markAside(Shown &entry) { entry.shownIn = 0; }

    // Every row of the live table (0) and the ended one (1) that was shown, by agent id: one
    // place a row, shown or aside, so a keystroke that hides or shows a thousand rows flips a
    // mark on each and moves none.
    std::array<QHash<QString, Shown>, 2> m_rows;
    qsizetype m_shown = 0;
    // The present showing of each table: a new one hides every row of it at once, so a
    // keystroke that hides a thousand rows marks none of them.
    std::array<quint64, 2> m_showing { 1, 1 };
    // How many shown rows have each width, per column, by width, so the widest is known
    // without reading every row again. A row's widths are few and the same for many rows
    // (state words, places, times): a short sorted list, where a search that hides or shows a
    // thousand rows costs a lookup in a handful of entries for each.
    std::array<QList<std::pair<int, int>>, columns> m_widths;
    bool m_ended = false;
    QSet<QString> m_returned;
};

} // namespace quenby
