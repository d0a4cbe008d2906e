/*
 * Keeps one row widget per tool call and matches rows to calls by id whenever new props arrive.
 * `setProps` moves the surviving rows from `m_rows` into a new map through `rowFor`, deletes what
 * is left over, then brings the layout into the new order.
 */
#include "Shell/Chat/ToolBox.h"

#include "Shell/Chat/Card/CardToolRow.h"
#include "Shell/Chat/ToolRowPage.h"

#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ToolBox::ToolBox(Props props, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_page = props.style.footer;
    setProps(std::move(props));
}

QWidget *ToolBox::rowFor(const ConversationTool &tool, QHash<QString, QWidget *> &kept)
{
    // A repeated id (a runtime that reuses them) still gets a row of its own.
    QString key = tool.id;
    // Three calls with id "a" get the keys "a", "a#1" and "a#2", in list order.
    for (int n = 1; kept.contains(key); ++n)
        key = tool.id + u'#' + QString::number(n);
    // Taking the row out leaves in `m_rows` just the rows whose calls are gone. An unknown key
    // gives null, which fails the cast below and leads to a new row.
    QWidget *row = m_rows.take(key);
    if (m_props.style.footer) {
        ToolRowPage::Props props { .tool = tool, .detail = tool.detail, .style = m_props.style };
        if (auto *page = qobject_cast<ToolRowPage *>(row))
            page->setProps(std::move(props));
        else
            row = new ToolRowPage(std::move(props), this);
    } else {
        CardToolRow::Props props { .tool = tool };
        if (auto *card = qobject_cast<CardToolRow *>(row))
            card->setProps(std::move(props));
        else
            row = new CardToolRow(std::move(props), this);
    }
    kept.insert(key, row);
    return row;
}

void ToolBox::setProps(Props props)
{
    m_props = std::move(props);
    if (m_page != m_props.style.footer) {
        // The other form: every row is of the other kind.
        m_page = m_props.style.footer;
        qDeleteAll(m_rows);
        m_rows.clear();
    }
    m_column->setSpacing(m_props.style.footer ? 6 : int(std::round(m_props.style.spacing)));
    QHash<QString, QWidget *> kept;
    QList<QWidget *> ordered;
    for (const ConversationTool &tool : std::as_const(m_props.tools))
        ordered.append(rowFor(tool, kept));
    // Deleted before the ordering loop, since these rows also leave the layout and shift the
    // positions it compares.
    qDeleteAll(m_rows);
    m_rows = std::move(kept);
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        QWidget *row = ordered.at(i);
        const QLayoutItem *there = m_column->itemAt(int(i));
        if (there && there->widget() == row)
            continue;
        if (m_column->indexOf(row) >= 0)
            m_column->removeWidget(row);
        m_column->insertWidget(int(i), row);
        // A child added to a parent already on screen stays hidden until shown.
        row->show();
    }
    m_ordered = std::move(ordered);
    updateGeometry();
}

} // namespace quenby
