/*
 * Shows a connection's tools with widgets made once in the constructor and afterwards only shown,
 * hidden or refilled. Each setProps() stores the props and runs draw(), which picks one of two
 * faces: without a listing a note or the first button, with one the time line, a possible message
 * and the rows. draw() calls buildRows() only when the tools differ from those last built. Both
 * buttons just call the owner's refresh, and what is shown changes at the next setProps().
 */
#include "Shell/Marketplace/Connections/McpToolsList.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/McpToolWords.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitClampedText.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {


} // namespace

McpToolsList::McpToolsList(Props props, QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    m_note = KitText::label({}, WorkspaceFont::font(12.5), &WorkspaceTheme::text3);
    // A narrow side column wraps the sentence rather than cut it.
    m_note->setWordWrap(true);
    // The callback is looked up in m_props at the click, so a later setProps() that swaps refresh
    // needs no new button.
    m_list = new KitButton({ .title = McpToolWords::listTools(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.refresh)
                m_props.refresh();
        } });
    m_list->setObjectName(u"tools-list"_s);

    m_timeRow = new QWidget;
    m_time = KitText::label({}, WorkspaceFont::mono(10.5), &WorkspaceTheme::text3);
    m_again = new KitButton({ .title = McpToolWords::listAgain(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.refresh)
                m_props.refresh();
        } });
    m_again->setObjectName(u"tools-list-again"_s);
    Row({ Aligned { m_time, Qt::AlignVCenter }, Aligned { m_again, Qt::AlignVCenter }, Stretch {} }, 8)
        .attachTo(m_timeRow);

    m_message = new KitWrapText({});
    m_rows = new QWidget;
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(rowSpacing);

    Column({ m_note, Aligned { m_list, Qt::AlignLeft }, m_timeRow, m_message, m_rows }, spacing).attachTo(this);
    // This comes last because draw() touches the widgets made above.
    setProps(std::move(props));
}

void McpToolsList::setProps(Props props)
{
    m_props = std::move(props);
    draw();
}

KitButton *McpToolsList::listButton() const
{
    // isHidden() reads the widget's own flag, so the answer holds even while the window around it
    // is not yet shown.
    return m_list->isHidden() ? nullptr : m_list;
}

KitButton *McpToolsList::againButton() const
{
    // The row is asked as well: without a listing draw() hides only the row, and the button keeps
    // the flag it had before.
    return m_timeRow->isHidden() || m_again->isHidden() ? nullptr : m_again;
}

QString McpToolsList::timeText() const
{
    return m_timeRow->isHidden() ? QString() : m_time->text();
}

QString McpToolsList::message() const
{
    // draw() hides the note whenever there is a listing and the message whenever there is none, so
    // at most one of the two can answer.
    if (!m_note->isHidden())
        return m_note->text();
    if (!m_message->isHidden())
        return m_message->text();
    return {};
}

QStringList McpToolsList::shownTools() const
{
    // m_rowNames outlives the hiding of the rows, so it counts only while they show.
    return m_rows->isHidden() ? QStringList() : m_rowNames;
}

void McpToolsList::draw()
{
    const bool refreshable = bool(m_props.refresh);
    if (!m_props.list) {
        // onMachine wins over listing: with both true the onMachine sentence stands. With neither
        // there is no note, and the button shows if refresh is set; without refresh the whole
        // widget is blank.
        const std::optional<QString> note = m_props.onMachine ? std::optional(McpToolWords::onMachine())
            : m_props.listing                                 ? std::optional(McpToolWords::listing())
                                                              : std::nullopt;
        m_note->setText(note.value_or(QString()));
        m_note->setVisible(note.has_value());
        m_list->setVisible(!note && refreshable);
        m_timeRow->hide();
        m_message->hide();
        // The rows are hidden, not deleted, and m_builtFor stays, so the same tools coming back
        // are shown without a rebuild.
        m_rows->hide();
        return;
    }

    const McpToolList &list = *m_props.list;
    m_note->hide();
    m_list->hide();
    m_time->setText(m_props.listing
            ? McpToolWords::listing()
            : McpToolWords::listed(list.at, m_props.now.value_or(QDateTime::currentDateTimeUtc())));
    // During a new listing the old rows stay, the time line reads as listing and this button goes,
    // so a second request cannot be made from here.
    m_again->setVisible(refreshable && !m_props.listing);
    m_timeRow->show();

    // An error does not hide the rows: a listing with both an error and tools shows the message
    // above them.
    if (list.error) {
        m_message->setProps({ .runs = { { McpToolWords::failed(*list.error), WorkspaceFont::font(12.5) } },
            .color = WorkspaceTheme::Token::bad });
        m_message->show();
    } else if (list.tools.isEmpty()) {
        m_message->setProps({ .runs = { { McpToolWords::noTools(), WorkspaceFont::font(12.5) } },
            .color = WorkspaceTheme::Token::text3 });
        m_message->show();
    } else {
        m_message->hide();
    }

    // m_builtFor starts without a value, which differs from any list, so the first listing builds
    // even when it is empty.
    if (m_builtFor != list.tools)
        buildRows();
    m_rows->setVisible(!list.tools.isEmpty());
}

void McpToolsList::buildRows()
{
    // takeAt() hands over the layout item but not its widget, so both are deleted; the name and
    // description labels go with their row.
    while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rowNames.clear();
    const QList<McpTool> &tools = m_props.list->tools;
    for (const McpTool &tool : tools) {
        auto *row = new QWidget;
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        QLabel *name = KitText::label(tool.name, WorkspaceFont::mono(12), &WorkspaceTheme::ink);
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        name->setCursor(Qt::IBeamCursor);
        column->addWidget(name, 0, Qt::AlignLeft);
        if (!tool.description.isEmpty())
            column->addWidget(new KitClampedText({ .text = tool.description, .font = WorkspaceFont::font(12) }));
        m_rowLayout->addWidget(row);
        m_rowNames.append(tool.name);
    }
    m_builtFor = tools;
    ++m_rowBuilds;
}

} // namespace quenby
