/*
 * Lays out one tool as a single line of columns: an optional tick, the name, the description and a
 * tag, all aligned to the top. Everything is built once in the constructor from the props, and
 * there is no setter, so a changed tool needs a new row. Painting adds only the dashed rule; the
 * columns are child widgets that draw themselves.
 */
#include "Shell/Marketplace/Connections/ConnectionToolRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/Marketplace.h"
#include "Library/McpToolFilter.h"
#include "Shell/Kit/KitClampedText.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/Renders/KitCheck.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

QLabel *toolRowWords(const QString &text, const QFont &font, KitText::Token color)
{
    return KitText::label(text, font, std::move(color));
}

} // namespace

QString ConnectionToolRow::tag(const McpTool &tool)
{
    return Marketplace::toolChanges(tool) ? u"CHANGES THINGS"_s : u"READS"_s;
}

ConnectionToolRow::ConnectionToolRow(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"connection-tool"_s, m_props.tool.name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(spacing);
    if (m_props.tick) {
        // The tick works straight through the caller's binding, so the row keeps no checked state
        // of its own. A tool whose name the filter can't express still shows its tick, but
        // disabled.
        m_check = new KitCheck(
            { .label = QString(), .isOn = *m_props.tick, .disabled = !McpToolFilter::filterable(m_props.tool.name) });
        m_check->setToolTip(u"Let its agents use "_s + m_props.tool.name);
        KitIdentity::setIdentifier(*m_check, u"connection-tool-tick"_s);
        row->addWidget(m_check, 0, Qt::AlignTop);
    }
    auto *name = new QWidget;
    // Up to its full width, sharing a narrow row evenly with what the tool does.
    name->setMaximumWidth(nameWidth);
    // Name and description both have a minimum of 0 and a stretch of 1, so neither can force a
    // narrow row wider.
    name->setMinimumWidth(0);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *nameColumn = new QVBoxLayout(name);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(2);
    const QString title = Marketplace::toolTitle(m_props.tool);
    // A tool without a separate title gets one monospaced line; otherwise the title stands above
    // the smaller raw name, so the name is readable either way.
    if (title == m_props.tool.name)
        nameColumn->addWidget(toolRowWords(m_props.tool.name, WorkspaceFont::mono(13), &WorkspaceTheme::ink));
    else {
        nameColumn->addWidget(toolRowWords(title, WorkspaceFont::font(13.5, QFont::Medium), &WorkspaceTheme::ink));
        nameColumn->addWidget(toolRowWords(m_props.tool.name, WorkspaceFont::font(11.5), &WorkspaceTheme::text3));
    }
    // A plain label's minimum width is that of its text, so one long name would undo the column's
    // minimum of 0.
    for (QLabel *label : name->findChildren<QLabel *>())
        label->setMinimumWidth(0);
    row->addWidget(name, 1, Qt::AlignTop);
    // At most two lines, the second cut with "…" rather than clipped mid-line.
    auto *description = new KitClampedText({ .text = m_props.tool.description, .font = WorkspaceFont::font(13.5) });
    description->setMinimumWidth(0);
    QSizePolicy descriptionPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The description wraps, so its height depends on the width it gets; without this flag the
    // layout wouldn't ask for the height that belongs to that width.
    descriptionPolicy.setHeightForWidth(true);
    description->setSizePolicy(descriptionPolicy);
    row->addWidget(description, 1, Qt::AlignTop);
    QFont tagFont = WorkspaceFont::mono(10.5);
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    const bool changes = Marketplace::toolChanges(m_props.tool);
    QLabel *tagLabel
        = toolRowWords(tag(m_props.tool), tagFont, changes ? &WorkspaceTheme::warn : &WorkspaceTheme::text3);
    KitIdentity::setIdentifier(*tagLabel, u"connection-tool-tag"_s);
    row->addWidget(tagLabel, 0, Qt::AlignTop);
}

void ConnectionToolRow::paintEvent(QPaintEvent *)
{
    if (!m_props.ruled)
        return;
    // The dashed rule along the bottom edge.
    QPainter painter(this);
    QPen pen(WorkspaceTheme::line(), 1, Qt::DashLine);
    painter.setPen(pen);
    // Half a pixel up centres the 1-pixel pen on the last pixel row: at a height of 48 the line
    // runs at 47.5 and covers 47 to 48.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace quenby
