/*
 * Shows a disclosure line and, under it, either tick boxes for known tools or two text fields for
 * typed lists. The widget does not own the open state or the texts: a click asks the owner through
 * setOpen, and the owner answers with setProps(), which runs build(). build() updates the standing
 * children while the tool list is the same and replaces them only when it differs. The boxes and
 * the two fields are never up together.
 */
#include "Shell/Marketplace/Connections/CatalogToolLimits.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"
#include "Shell/Marketplace/Connections/McpToolBoxes.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The disclosure's line: a chevron, "Limit its tools" and whether a limit is set, 8 apart.
class CatalogLimitsToggle final : public QAbstractButton
{
public:
    static constexpr qreal chevron = 12;
    static constexpr qreal gap = 8;

    explicit CatalogLimitsToggle(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Takes both parts of the line at once. The state also becomes the accessible description,
    // since it is painted by hand and is not part of text().
    void setLook(bool open, const QString &state)
    {
        m_open = open;
        m_state = state;
        setText(CatalogSheetWords::limitTools.toString());
        setAccessibleDescription(state);
        // The size policy is fixed, so the layout follows sizeHint(); a change from "All tools" to
        // "Filtered" alters that width and has to be announced.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF title(titleFont());
        const QFontMetricsF state(stateFont());
        // Adds up the same pieces paintEvent() lays out, so the two must change together. With a
        // title 90 wide and a state 50 wide this is 12 + 8 + 90 + 8 + 50 = 168, and the hint
        // becomes 170 with the 2 spare pixels.
        const qreal width = chevron + gap + title.horizontalAdvance(text()) + gap + state.horizontalAdvance(m_state);
        return QSize(int(std::ceil(width)) + 2, int(std::ceil(std::max(title.height(), chevron))) + 4);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = height() / 2.0;
        KitIcon::paint(painter, m_open ? KitGlyph::chevronDown : KitGlyph::chevronRight,
            QRectF(0, middle - chevron / 2, chevron, chevron), chevron, WorkspaceTheme::text3());
        qreal x = chevron + gap;
        const QFont title = titleFont();
        painter.setFont(title);
        painter.setPen(WorkspaceTheme::ink());
        const qreal titleWidth = QFontMetricsF(title).horizontalAdvance(text());
        // The extra pixel of width keeps rounding from cutting the title's last glyph; the step to
        // the state text below uses the unpadded width.
        painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        x += titleWidth + gap;
        painter.setFont(stateFont());
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_state);
    }

private:
    static QFont titleFont() { return WorkspaceFont::font(13); }
    static QFont stateFont() { return WorkspaceFont::font(11.5); }

    bool m_open = false;
    QString m_state;
};

} // namespace

CatalogToolLimits::CatalogToolLimits(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"catalog-tool-limits"_s);
    // Its wrapping words set its height for the width it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *toggle = new CatalogLimitsToggle;
    m_toggle = toggle;
    KitIdentity::setIdentifier(*m_toggle, u"catalog-tool-limits-toggle"_s);
    // The click does not flip anything here. It asks for the opposite of the current props, and
    // the line and content change only when the owner hands back new props.
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        if (m_props.setOpen)
            m_props.setOpen(!m_props.open);
    });
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_content = new QWidget;
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(0, 8, 0, 0);
    m_contentColumn->setSpacing(spacing);
    column->addWidget(m_content);
    build();
}

void CatalogToolLimits::setProps(Props props)
{
    m_props = std::move(props);
    build();
}

QString CatalogToolLimits::stateWords(const QString &include, const QString &exclude)
{
    return include.isEmpty() && exclude.isEmpty() ? CatalogSheetWords::allTools.toString()
                                                  : CatalogSheetWords::filtered.toString();
}

void CatalogToolLimits::build()
{
    // The cast holds because the constructor stores nothing but a CatalogLimitsToggle in m_toggle.
    static_cast<CatalogLimitsToggle *>(m_toggle)->setLook(
        m_props.open, stateWords(m_props.include.value(), m_props.exclude.value()));
    m_content->setVisible(m_props.open);
    // An empty list is folded into "none", so going from unknown tools to an empty list counts as
    // no change and leaves the typed fields standing.
    const std::optional<QStringList> tools = m_props.tools && !m_props.tools->isEmpty() ? m_props.tools : std::nullopt;
    // m_built is needed beside the comparison: m_builtFor starts as none, which equals the typed
    // case, and without the flag the first build would return with no fields made.
    if (m_built && tools == m_builtFor) {
        // m_boxes exists only when m_builtFor holds a list, and tools equals it here, so the
        // dereference has a value.
        if (m_boxes)
            m_boxes->setProps({ .tools = *tools, .include = m_props.include, .exclude = m_props.exclude });
        // The standing fields keep the bindings they were made with, so those bindings must read
        // the live texts when called instead of holding a copy.
        if (m_include)
            m_include->refresh();
        if (m_exclude)
            m_exclude->refresh();
        return;
    }
    m_built = true;
    m_builtFor = tools;
    // Reached only on the first build or when the tools differ. An edit of the texts alone returns
    // above, so the widget being typed in is kept. On the first build these pointers are null and
    // the deletes do nothing.
    delete m_boxes;
    delete m_include;
    delete m_exclude;
    m_boxes = nullptr;
    m_include = nullptr;
    m_exclude = nullptr;
    if (tools) {
        m_boxes = new McpToolBoxes({ .tools = *tools, .include = m_props.include, .exclude = m_props.exclude });
        KitIdentity::setIdentifier(*m_boxes, u"catalog-tool-boxes"_s);
        m_contentColumn->addWidget(m_boxes);
        return;
    }
    m_include = new KitField({ .label = CatalogSheetWords::onlyTheseTools.toString(),
        .text = m_props.include,
        .placeholder = CatalogSheetWords::onlyTheseHolder.toString(),
        .mono = true });
    KitIdentity::setIdentifier(*m_include, u"catalog-tools-include"_s);
    m_exclude = new KitField({ .label = CatalogSheetWords::allButThese.toString(),
        .text = m_props.exclude,
        .placeholder = CatalogSheetWords::allButTheseHolder.toString(),
        .mono = true });
    KitIdentity::setIdentifier(*m_exclude, u"catalog-tools-exclude"_s);
    m_contentColumn->addWidget(m_include);
    m_contentColumn->addWidget(m_exclude);
}

} // namespace quenby
