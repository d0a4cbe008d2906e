#include "Shell/Chat/Reply/ReplyQueuedRows.h"

#include "Presentation/PromptQueueWords.h"
#include "Shell/Chat/Reply/ReplyLineText.h"
#include "Shell/Chat/Reply/ReplyQueuedRow.h"
#include "Design/WorkspaceFont.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace quenby {
namespace {

constexpr int queuedRowsSpacing = 6;

} // namespace

ReplyQueuedRows::ReplyQueuedRows(Props props, QWidget *parent)
    : QWidget(parent)
    , m_stack(new QWidget)
    , m_scroll(new QScrollArea(this))
    , m_more(new ReplyLineText({ .color = WorkspaceTheme::Token::text3, .natural = true }))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *stack = new QVBoxLayout(m_stack);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(queuedRowsSpacing);
    m_stack->setAutoFillBackground(false);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setFixedHeight(scrollHeight);
    // The newest rows are at the bottom: the area opens there and stays there as rows come.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, m_scroll,
        [this](int, int maximum) { m_scroll->verticalScrollBar()->setValue(maximum); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(queuedRowsSpacing);
    column->addWidget(m_stack);
    column->addWidget(m_scroll);
    column->addWidget(m_more, 0, Qt::AlignRight);
    setProps(std::move(props));
}

QList<ReplyQueuedRows::Row> ReplyQueuedRows::rows(const PromptQueue &queue)
{
    QList<Row> rows;
    for (const QString &text : queue.handed)
        rows.append({ text, std::nullopt, true });
    for (const QString &text : queue.sending)
        rows.append({ text, std::nullopt, false });
    for (qsizetype i = 0; i < queue.waiting.size(); ++i)
        rows.append({ queue.waiting[i], i, false });
    return rows;
}

void ReplyQueuedRows::setProps(Props props)
{
    m_props = std::move(props);
    const qsizetype count = m_props.rows.size();
    const qsizetype shown = m_props.page ? count : std::min<qsizetype>(count, cardRows);
    const bool scrolls = m_props.page && count >= scrollsFrom;

    // The stack moves into the scroll area and back as the rows pass six.
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (scrolls && m_scroll->widget() != m_stack) {
        column->removeWidget(m_stack);
        m_scroll->setWidget(m_stack);
        m_stack->setAutoFillBackground(false);
    } else if (!scrolls && m_scroll->widget() == m_stack) {
        m_scroll->takeWidget();
        m_stack->setParent(this);
        column->insertWidget(0, m_stack);
    }
    m_scroll->setVisible(scrolls);
    m_stack->show();

    auto *stack = static_cast<QVBoxLayout *>(m_stack->layout());
    stack->setContentsMargins(m_props.page ? pageIndent : 0, 0, 0, 0);
    while (m_rows.size() > shown)
        delete m_rows.takeLast();
    for (qsizetype i = 0; i < shown; ++i) {
        const Row &row = m_props.rows[i];
        ReplyQueuedRow::Props made {
            .text = row.text,
            .index = row.index,
            .handed = row.handed,
            .page = m_props.page,
            .body = m_props.body,
            .small = m_props.small,
            .edit =
                [this, index = row.index] {
                    if (index && m_props.edit)
                        m_props.edit(*index);
                },
            .drop =
                [this, index = row.index] {
                    if (index && m_props.drop)
                        m_props.drop(*index);
                },
        };
        if (i < m_rows.size()) {
            m_rows[i]->setProps(std::move(made));
        } else {
            auto *widget = new ReplyQueuedRow(std::move(made), m_stack);
            stack->addWidget(widget, 0, Qt::AlignRight);
            m_rows.append(widget);
        }
    }

    if (scrolls) {
        // The scroll area sizes the stack from its minimum; bring that up to date with the rows
        // just added rather than a turn later.
        stack->activate();
        m_stack->adjustSize();
    }

    const qsizetype left = count - shown;
    m_more->setProps({ .text = left > 0 ? PromptQueueWords::more(int(left)) : QString(),
        .font = WorkspaceFont::font(m_props.small),
        .color = WorkspaceTheme::Token::text3,
        .natural = true });
    m_more->setVisible(left > 0);
}

} // namespace quenby
