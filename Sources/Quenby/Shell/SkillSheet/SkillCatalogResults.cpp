/*
 * Fills a scrolling column from the browser's model and sends what the person does back to that
 * model. refresh() sets the lines around the list and ends in refreshRows(), which matches the row
 * widgets to the model's list, reusing a widget when its id is still listed. Scrolling, resizing
 * and a queued call lead to makeMoreIfNear(), which raises m_made and runs refreshRows() again, so
 * the list grows in steps until enough rows stand below the view. m_made, m_listed and m_firstRow
 * carry the progress between those calls.
 */
#include "Shell/SkillSheet/SkillCatalogResults.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/SkillSheet/SkillBrowserWords.h"
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"
#include "Shell/SkillSheet/SkillCatalogResultRow.h"

#include <QLabel>
#include <QLayout>
#include <QMetaObject>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QLabel *resultsText(const QFont &font, KitText::Token color, bool wraps)
{
    QLabel *label = KitText::label(QString(), font, std::move(color));
    label->setWordWrap(wraps);
    return label;
}

// Hiding and unparenting take the widget out of its layout at once, so rows() no longer finds it.
// The deletion waits for the event loop because the widget may still be inside its own press or
// tick handler when a refresh drops it.
void resultsDiscard(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

SkillCatalogResults::SkillCatalogResults(SkillCatalogBrowserModel &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    using namespace KitLayout;
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedWidth(columnWidth);
    KitIdentity::setIdentifier(*this, u"skill-catalog-results"_s);

    m_lead = resultsText(WorkspaceFont::font(12), &WorkspaceTheme::secondary, true);
    m_lead->setContentsMargins(10, 0, 10, 6);
    KitIdentity::setIdentifier(*m_lead, u"skill-catalog-lead"_s);
    m_count = resultsText(WorkspaceFont::font(11), &WorkspaceTheme::text3, false);
    m_count->setContentsMargins(10, 0, 10, 4);
    KitIdentity::setIdentifier(*m_count, u"skill-catalog-count"_s);

    m_failureBox = new QWidget;
    m_failure = resultsText(WorkspaceFont::font(12.5), &WorkspaceTheme::ink, true);
    KitIdentity::setIdentifier(*m_failure, u"skill-catalog-failure"_s);
    m_retry = new KitButton({ .title = SkillBrowserWords::tryAgain(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] { m_model.retryResults(); } });
    m_retry->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*m_retry, u"skill-catalog-retry"_s);
    Column({ m_failure, Aligned { m_retry, Qt::AlignLeft } }, 8, QMargins(10, 10, 10, 10)).attachTo(m_failureBox);

    m_empty = resultsText(WorkspaceFont::font(12.5), &WorkspaceTheme::text3, true);
    m_empty->setContentsMargins(10, 10, 10, 10);
    KitIdentity::setIdentifier(*m_empty, u"skill-catalog-empty"_s);

    auto *rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);

    m_progress = new QWidget;
    Row({ Stretch {}, new BusyIndicator, Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(m_progress);
    KitIdentity::setIdentifier(*m_progress, u"skill-catalog-progress"_s);

    auto *content = new QWidget;
    Column({ m_lead, m_count, m_failureBox, m_empty, rows, m_progress, Stretch {} }, 2, QMargins(10, 10, 10, 10))
        .attachTo(content);
    setWidget(content);
    KitScroll::showThrough(*this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SkillCatalogResults::makeMoreIfNear);
    refresh();
}

// Read from the layout, not from m_rows: the hash has no order, while the layout holds the rows
// from top to bottom.
QList<SkillCatalogResultRow *> SkillCatalogResults::rows() const
{
    QList<SkillCatalogResultRow *> shown;
    for (int index = 0; index < m_rowsLayout->count(); ++index) {
        if (auto *row = qobject_cast<SkillCatalogResultRow *>(m_rowsLayout->itemAt(index)->widget()))
            shown.append(row);
    }
    return shown;
}

void SkillCatalogResults::refresh()
{
    const std::optional<QString> lead = m_model.leadLine();
    m_lead->setVisible(lead.has_value());
    m_lead->setText(lead.value_or(QString()));
    const std::optional<QString> count = m_model.countLine();
    m_count->setVisible(count.has_value());
    m_count->setText(count.value_or(QString()));

    const std::optional<QString> failure = m_model.failure();
    m_failureBox->setVisible(failure.has_value());
    m_failure->setText(failure.value_or(QString()));
    const bool loading = m_model.state().loading;
    const std::optional<QString> empty = m_model.emptyLine();
    // A failure or a running load comes before the line for no results, so at most one of failure
    // and empty line shows. Rows are refreshed regardless, so earlier results can stay on screen
    // beside a failure or the progress mark.
    const bool showsEmpty = !failure && !loading && empty && m_model.rows().isEmpty();
    m_empty->setVisible(showsEmpty);
    m_empty->setText(showsEmpty ? *empty : QString());
    m_progress->setVisible(loading);
    refreshRows();
}

void SkillCatalogResults::refreshRows()
{
    using Row = SkillCatalogBrowserModel::Row;
    const QList<Row> list = m_model.rows();
    const std::optional<Row> chosen = m_model.chosenRow();
    const QString chosenId = chosen ? chosen->id() : QString();
    const bool lookup = m_model.isLookup();
    const auto &state = m_model.state();

    // The rows in order, a repeated entry once: it would be one row under two places.
    QList<const Row *> unique;
    QStringList ids;
    QSet<QString> listed;
    for (const Row &row : list) {
        QString id = row.id();
        if (listed.contains(id))
            continue;
        listed.insert(id);
        // These pointers point into `list`, which is const and lives to the end of this method, so
        // they stay valid while the props are built.
        unique.append(&row);
        ids.append(std::move(id));
    }
    const QString first = ids.isEmpty() ? QString() : ids.constFirst();
    // The first id stands for the whole answer. When it changes, the count goes back to zero and
    // the next line that sets m_made brings it up to one batch; when it stays, rows already made
    // by scrolling are kept.
    if (first != m_firstRow) {
        m_firstRow = first;
        m_made = 0;
    }
    // The chosen row is always made, wherever it stands.
    const qsizetype chosenAt = chosenId.isEmpty() ? -1 : ids.indexOf(chosenId);
    // With 40 ids, nothing made yet and the chosen row at index 29, the largest of 0, 12 and 30 is
    // 30, so 30 rows are made. With 5 ids the result is 5. With no chosen row, or one not in the
    // list, chosenAt is -1 and adds nothing.
    m_made = std::min(ids.size(), std::max({ m_made, rowsAtATime, chosenAt + 1 }));
    m_listed = ids.size();

    QStringList order;
    QSet<QString> wanted;
    for (qsizetype index = 0; index < m_made; ++index) {
        const Row &row = *unique.at(index);
        const QString &id = ids.at(index);
        wanted.insert(id);
        order.append(id);
        SkillCatalogResultRow::Props props;
        props.row = row.value;
        props.chosen = id == chosenId;
        props.lookup = lookup;
        if (const CatalogSkill *skill = row.catalogSkill()) {
            props.kind = m_model.kind(*skill);
            props.tickable = m_model.tickable(*skill);
            props.ticked = state.ticked.contains(id);
        } else {
            // A directory entry has its mark and description only once the model has resolved it;
            // until then `resolved` and `kind` stay empty. It is not given a tick either:
            // `tickable` and `ticked` keep their false defaults.
            const auto found = state.resolved.constFind(SkillCatalogBrowserModel::directoryKey(*row.directorySkill()));
            if (found != state.resolved.cend()) {
                props.resolved = *found;
                props.kind = m_model.kind(*found);
            }
        }
        // The callbacks hold the id, not the row's value or position, so they stay right when the
        // list is reordered. Props leaves them out of its comparison, which works because a kept
        // row gets callbacks for the same id.
        props.press = [this, id] { m_model.pick(id); };
        props.tick = [this, id](bool on) { m_model.setTicked(id, on); };
        if (SkillCatalogResultRow *kept = m_rows.value(id))
            kept->setProps(std::move(props));
        else
            m_rows.insert(id, new SkillCatalogResultRow(std::move(props)));
    }
    // Widgets whose id is no longer among the made rows go now, before the order is compared, so
    // the layout holds no stranger when rows() is read below. Erasing through the iterator keeps
    // the walk valid.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        resultsDiscard(it.value());
        it = m_rows.erase(it);
    }
    if (m_made < m_listed && !m_moreAsked) {
        // Once the new rows are laid out: only then is it known how far down they reach.
        m_moreAsked = true;
        QMetaObject::invokeMethod(this, &SkillCatalogResults::makeMoreIfNear, Qt::QueuedConnection);
    }
    QStringList shownOrder;
    for (const SkillCatalogResultRow *row : rows())
        shownOrder.append(Row { row->props().row }.id());
    if (shownOrder == order)
        return;
    // Rows that keep their place at the top are left where they are.
    qsizetype kept = 0;
    while (kept < order.size() && kept < shownOrder.size() && order[kept] == shownOrder[kept])
        ++kept;
    // From the first difference on, each row is taken out and put in at its index. With A, B, C
    // shown and A, C, B wanted, A stays, C moves to index 1 and B to index 2. For a new row the
    // removal does nothing, and the insertion gives it its parent before show(), without which it
    // would open as a window of its own.
    for (qsizetype index = kept; index < order.size(); ++index) {
        SkillCatalogResultRow *row = m_rows.value(order[index]);
        m_rowsLayout->removeWidget(row);
        m_rowsLayout->insertWidget(int(index), row);
        row->show();
    }
}

void SkillCatalogResults::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    makeMoreIfNear();
}

void SkillCatalogResults::makeMoreIfNear()
{
    // Cleared before the early returns, so that a later refreshRows() can queue this check again.
    // That is how the list keeps growing: each batch asks for another check until the test below
    // is met.
    m_moreAsked = false;
    if (m_made >= m_listed || !isVisible())
        return;
    // The rows' own layout first, then the column's, so the last row stands where it shows.
    m_rowsLayout->activate();
    if (QLayout *layout = widget()->layout())
        layout->activate();
    // The column's layout may just have resized the rows' widget, so the rows are placed once more
    // before the last one is measured.
    m_rowsLayout->activate();
    const QList<SkillCatalogResultRow *> made = rows();
    if (!made.isEmpty()) {
        const SkillCatalogResultRow *last = made.constLast();
        const int bottom = last->mapTo(widget(), QPoint(0, last->height())).y();
        // With a viewport 600 high at scroll value 0 and the last row ending at 1300, 700 lies
        // below the view and nothing is made. At value 200 only 500 is left, so the next batch
        // follows.
        if (bottom - (verticalScrollBar()->value() + viewport()->height()) >= viewport()->height())
            return;
    }
    m_made = std::min(m_listed, m_made + rowsAtATime);
    refreshRows();
}

} // namespace quenby
