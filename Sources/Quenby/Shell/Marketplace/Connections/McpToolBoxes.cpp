/*
 * Shows one check box per tool and stores no ticks of its own: each box works out its state from
 * the include and exclude bindings through McpToolFilter::ticked. A click goes the other way
 * through turn, which converts the changed set of ticks back into the two fields and writes them.
 */
#include "Shell/Marketplace/Connections/McpToolBoxes.h"

#include "Design/WorkspaceFont.h"
#include "Library/McpToolFilter.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/Renders/KitCheck.h"

#include <QSet>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

McpToolBoxes::McpToolBoxes(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    setProps(std::move(props));
}

void McpToolBoxes::setProps(Props props)
{
    m_props = std::move(props);
    // Boxes are rebuilt only for another tool list; changed fields need just a refresh, since the
    // boxes read m_props when asked.
    if (!m_built || m_builtFor != m_props.tools)
        build();
    else
        refresh();
}

void McpToolBoxes::build()
{
    // takeAt hands over the layout item, and deleting that does not delete its widget, so both go.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_boxes.clear();
    for (const QString &tool : m_props.tools) {
        auto *check = new KitCheck({ .label = tool,
            .isOn = { [this, tool] {
                         return McpToolFilter::ticked(m_props.tools, m_props.include.value(), m_props.exclude.value())
                             .contains(tool);
                     },
                [this, tool](const bool &on) { turn(tool, on); } },
            .disabled = !McpToolFilter::filterable(tool) });
        check->setFont(WorkspaceFont::mono(12));
        check->setObjectName(u"tool-box"_s);
        check->setAccessibleName(tool);
        KitOutsetItem::add(*m_column, check);
        m_boxes.append(check);
    }
    m_builtFor = m_props.tools;
    m_built = true;
}

void McpToolBoxes::refresh()
{
    for (KitCheck *check : std::as_const(m_boxes))
        check->refresh();
}

void McpToolBoxes::turn(const QString &tool, bool on)
{
    // Both fields are read before either is written, so the new pair comes from one consistent set
    // of ticks.
    QSet<QString> ticked = McpToolFilter::ticked(m_props.tools, m_props.include.value(), m_props.exclude.value());
    if (on)
        ticked.insert(tool);
    else
        ticked.remove(tool);
    const McpToolFilter::Fields fields = McpToolFilter::fields(m_props.tools, ticked);
    m_props.include.write(fields.include);
    m_props.exclude.write(fields.exclude);
    // One box's change can turn the others: an include list ticks only what it names.
    refresh();
}

KitCheck *McpToolBoxes::box(const QString &tool) const
{
    // m_boxes follows the order of m_builtFor, so one index serves both; an unknown tool gives
    // null.
    const qsizetype index = m_builtFor.indexOf(tool);
    return index >= 0 ? m_boxes.value(index) : nullptr;
}

} // namespace quenby
