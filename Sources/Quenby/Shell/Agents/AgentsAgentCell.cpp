#include "AgentsAgentCell.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShapedLine.h"
#include "Shell/Library/LibraryMeta.h"
#include "Support/TextRules.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLayoutItem>
#include <QPainter>

#include <cmath>

namespace quenby {

namespace {

constexpr int agentCellLinesGap = 11;
constexpr int agentCellNameGap = 6;
constexpr int agentCellLineGap = 2;
constexpr int agentCellLeast = 36;

} // namespace

// One line's place in the cell's layouts: it answers the layouts as a LibraryLine's widget
// item would (its natural size, no floor across, its height as the least, wider or taller only
// where it may grow), and the cell paints the line where the layouts put it.
class AgentsAgentCell::Line final : public QLayoutItem
{
public:
    Line(const QString &text, QFont font, bool wider, bool taller)
        : m_line(TextRules::shownName(text))
        , m_font(std::move(font))
        , m_wider(wider)
        , m_taller(taller)
    {
        const QFontMetricsF metrics(m_font);
        m_natural = QSize(int(std::ceil(metrics.horizontalAdvance(m_line.text()))), int(std::ceil(metrics.height())));
    }

    QSize sizeHint() const override { return m_natural; }
    QSize minimumSize() const override { return QSize(0, m_natural.height()); }
    QSize maximumSize() const override
    {
        return QSize(m_wider ? QWIDGETSIZE_MAX : m_natural.width(), m_taller ? QWIDGETSIZE_MAX : m_natural.height());
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    QRect geometry() const override { return m_geometry; }

    void setGeometry(const QRect &rect) override
    {
        // As a widget item with no alignment of its own: held to its largest size and centred
        // in the room it is given.
        const QSize size = rect.size().boundedTo(maximumSize());
        m_geometry = QRect(QPoint(rect.x() + (rect.width() - size.width()) / 2,
                               rect.y() + (rect.height() - size.height()) / 2),
            size);
    }

    [[nodiscard]] const QFont &font() const { return m_font; }

    [[nodiscard]] QString shown() const
    {
        if (m_shownWidth != m_geometry.width()) {
            m_shown = QFontMetricsF(m_font).elidedText(m_line.text(), Qt::ElideRight, m_geometry.width());
            m_shownWidth = m_geometry.width();
        }
        return m_shown;
    }

    void paint(QPainter &painter, const QColor &color) const
    {
        if (m_geometry.isEmpty())
            return;
        painter.save();
        painter.setClipRect(m_geometry, Qt::IntersectClip);
        painter.translate(m_geometry.topLeft());
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(m_font);
        painter.setPen(color);
        // Shaped once: a row shown again paints its words without shaping them again.
        m_shaped.draw(painter, QRect(QPoint(0, 0), m_geometry.size()), shown());
        painter.restore();
    }

private:
    ShownName m_line;
    QFont m_font;
    bool m_wider = false;
    bool m_taller = false;
    QSize m_natural;
    QRect m_geometry;
    mutable QString m_shown;
    mutable int m_shownWidth = -1;
    mutable KitShapedLine m_shaped;
};

AgentsAgentCell::AgentsAgentCell(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setMinimumHeight(agentCellLeast);
    // The name never wider than itself, cut with an ellipsis in a narrow column, and centred in
    // the height the line under it leaves; that line takes the room there is across.
    m_name = new Line(m_props.name, nameFont(), false, true);
    m_meta = new Line(m_props.meta, metaFont(), true, false);
    auto *nameLine = new QHBoxLayout;
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(agentCellNameGap);
    nameLine->addItem(m_name);
    if (m_props.dot)
        nameLine->addWidget(m_props.dot, 0, Qt::AlignVCenter);
    nameLine->addStretch(1);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(agentCellLineGap);
    lines->addLayout(nameLine);
    lines->addItem(m_meta);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(agentCellLinesGap);
    if (m_props.tile)
        line->addWidget(m_props.tile, 0, Qt::AlignVCenter);
    line->addLayout(lines, 1);
}

AgentsAgentCell::~AgentsAgentCell() = default;

QFont AgentsAgentCell::nameFont()
{
    return WorkspaceFont::font(13.5, QFont::DemiBold);
}

QFont AgentsAgentCell::metaFont()
{
    return LibraryMeta::lineFont();
}

QString AgentsAgentCell::shownName() const
{
    return m_name->shown();
}

QString AgentsAgentCell::shownMeta() const
{
    return m_meta->shown();
}

QRect AgentsAgentCell::nameRect() const
{
    return m_name->geometry();
}

QRect AgentsAgentCell::metaRect() const
{
    return m_meta->geometry();
}

int AgentsAgentCell::nameWidth() const
{
    return m_name->sizeHint().width();
}

int AgentsAgentCell::metaWidth() const
{
    return m_meta->sizeHint().width();
}

void AgentsAgentCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_name->paint(painter, m_props.nameColor ? m_props.nameColor() : palette().color(QPalette::WindowText));
    m_meta->paint(painter, WorkspaceTheme::text3());
}

} // namespace quenby
