/*
 * Keeps one row widget per command in step with the commands handed in, and paints the panel and
 * the highlight behind them. Rows are matched to commands by position, so a changed list rewrites
 * the widgets it has and makes or deletes only the difference. A click travels from the row's
 * action to the list's choose callback.
 */
#include "Shell/Chat/Reply/ReplyCommandList.h"

#include "Shell/Chat/Reply/ReplyCommandRow.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ReplyCommandList::ReplyCommandList(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"reply-commands"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setProps(std::move(props));
}

void ReplyCommandList::setProps(Props props)
{
    m_props = std::move(props);
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Surplus rows go from the end, and deleting a widget also takes it out of the layout. With 5
    // rows and 3 commands, two are deleted and the other three are rewritten below.
    while (m_rows.size() > m_props.commands.size())
        delete m_rows.takeLast();
    for (qsizetype i = 0; i < m_props.commands.size(); ++i) {
        ReplyCommandRow::Props row {
            .command = m_props.commands[i],
            .body = m_props.body,
            .action =
                [this, name = m_props.commands[i].name] {
                    // The callback is looked up at the click, while the name is the copy taken
                    // when the row was filled.
                    if (m_props.choose)
                        m_props.choose(name);
                },
        };
        if (i < m_rows.size()) {
            m_rows[i]->setProps(std::move(row));
        } else {
            auto *made = new ReplyCommandRow(std::move(row), this);
            column->addWidget(made);
            m_rows.append(made);
        }
    }
    // A change of the highlighted index alone alters nothing in the rows, so the panel itself must
    // repaint.
    update();
}

void ReplyCommandList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath edge = KitShape::roundedRect(box, radius);
    painter.fillPath(edge, WorkspaceTheme::overlay());
    // An index outside the rows, as every index is in an empty list, paints no highlight.
    if (m_props.highlighted >= 0 && m_props.highlighted < m_rows.size()) {
        painter.save();
        // The first and last rows reach into the rounded corners, so their highlight is cut to the
        // panel's outline.
        painter.setClipPath(edge);
        painter.fillRect(m_rows[m_props.highlighted]->geometry(), WorkspaceTheme::selection());
        painter.restore();
    }
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
