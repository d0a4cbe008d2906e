#include "Shell/Kit/KitPaneView.h"

#include "Presentation/PaneTabsWords.h"
#include "Shell/Kit/KitDropZone.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPaneTab.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitRule.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QWheelEvent>


using namespace Qt::Literals::StringLiterals;

namespace quenby {

KitPaneView::KitPaneView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_bar(new QWidget)
    , m_strip(new QScrollArea)
    , m_stripRow(new QWidget)
    , m_new(new KitIconButton({ .glyph = KitGlyph::plus, .glyphSize = 13, .size = 24 }))
    , m_split(new KitIconButton(
          { .glyph = KitGlyph::split, .glyphSize = 13, .size = 24, .label = PaneTabsWords::openInSplit() }))
    , m_content(new QWidget)
    , m_empty(new QWidget)
{
    using namespace KitLayout;
    m_bar->setFixedHeight(barHeight);
    m_barRule = new KitRule({ .dashed = true, .strong = true }, m_bar);
    m_bar->installEventFilter(this);

    // The strip scrolls sideways without bars; a plain wheel turns it too.
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(true);
    m_strip->setFixedHeight(barHeight);
    m_strip->viewport()->setAutoFillBackground(false);
    m_stripLayout = new QHBoxLayout(m_stripRow);
    m_stripLayout->setContentsMargins(6, 0, 6, 0);
    m_stripLayout->setSpacing(2);
    m_stripLayout->addStretch(1);
    m_strip->setWidget(m_stripRow);
    // QScrollArea::setWidget turns the row's own fill on, in the palette's window colour: the
    // strip would lie as a band of another ground across the bar, up to its buttons.
    m_stripRow->setAutoFillBackground(false);
    m_strip->viewport()->installEventFilter(this);
    m_stripRow->installEventFilter(this);
    // The strip learns how far it can scroll after its row was laid out.
    connect(m_strip->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { revealSelected(); });

    KitIdentity::setIdentifier(*m_new, u"pane-new"_s);
    KitIdentity::setIdentifier(*m_split, u"pane-split"_s);
    Row({ Aligned { m_strip, Qt::AlignVCenter, 1 }, Aligned { m_new, Qt::AlignVCenter },
            Aligned { m_split, Qt::AlignVCenter } },
        4, QMargins(0, 0, 6, 0))
        .attachTo(m_bar);

    m_stack = new QStackedLayout(m_content);
    m_stack->addWidget(m_empty);
    m_content->installEventFilter(this);
    m_drop = new PaneDrop({}, m_content);
    m_drop->hide();
    m_zone = new KitDropZone({}, m_content);
    m_zone->hide();

    Column({ m_bar, Aligned { m_content, {}, 1 } }).attachTo(this);
    setProps(std::move(props));
}

KitPaneView::~KitPaneView() = default;

void KitPaneView::setProps(Props props)
{
    const bool tabsChanged = props.pane.tabs != m_props.pane.tabs;
    m_props = std::move(props);
    KitIdentity::setIdentifier(*this, u"pane-"_s + m_props.pane.id);
    m_new->setProps({ .glyph = KitGlyph::plus,
        .glyphSize = 13,
        .size = 24,
        .color = WorkspaceTheme::Token::secondary,
        .label = m_props.newLabel,
        .action = m_props.add });
    m_split->setProps({ .glyph = KitGlyph::split,
        .glyphSize = 13,
        .size = 24,
        .color = WorkspaceTheme::Token::secondary,
        .label = PaneTabsWords::openInSplit(),
        .action = m_props.split });
    if (m_props.corner && !m_panelClose) {
        m_panelClose = new KitPanelClose(m_bar);
        static_cast<QBoxLayout *>(m_bar->layout())->addWidget(m_panelClose, 0, Qt::AlignVCenter);
    } else if (!m_props.corner && m_panelClose) {
        m_retired.append(m_panelClose);
        m_bar->layout()->removeWidget(m_panelClose);
        m_panelClose->hide();
        m_panelClose = nullptr;
    }
    if (m_panelClose)
        m_panelClose->refresh();
    m_drop->setProps(m_props.drop);
    if (tabsChanged)
        rebuildTabs();
    for (const QString &id : m_props.pane.tabs) {
        KitPaneTab *tab = m_tabs.value(id);
        const QString title = m_props.title ? m_props.title(id) : id;
        tab->setProps({ .title = title,
            .glyph = m_props.glyph,
            .selected = m_props.pane.selected == id,
            .focused = m_props.focused,
            .select =
                [select = m_props.select, id] {
                    if (select)
                        select(id);
                },
            .close =
                [close = m_props.close, id] {
                    if (close)
                        close(id);
                },
            .drag =
                [drag = m_props.drag, id] {
                    if (drag)
                        drag(id);
                } });
    }
    revealSelected();
}

void KitPaneView::revealSelected()
{
    if (!m_props.pane.selected)
        return;
    if (KitPaneTab *tab = m_tabs.value(*m_props.pane.selected)) {
        m_stripLayout->activate();
        m_strip->ensureWidgetVisible(tab, 0, 0);
    }
}

void KitPaneView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A pane made before its page put it in a panel learns only now that the panel can be
    // closed: the close takes its place before anyone aims at the buttons beside it.
    if (m_panelClose)
        m_panelClose->refresh();
    revealSelected();
}

void KitPaneView::rebuildTabs()
{
    QHash<QString, KitPaneTab *> kept;
    for (const QString &id : m_props.pane.tabs) {
        KitPaneTab *tab = m_tabs.take(id);
        if (!tab)
            tab = new KitPaneTab({}, m_stripRow);
        kept.insert(id, tab);
    }
    // Tabs that left: hidden now, disposed of by the owner once no drag runs from them.
    for (KitPaneTab *gone : std::as_const(m_tabs)) {
        m_stripLayout->removeWidget(gone);
        gone->hide();
        m_retired.append(gone);
    }
    m_tabs = kept;
    // Bar order: take every tab out and put them back in the pane's order.
    for (KitPaneTab *tab : std::as_const(m_tabs))
        m_stripLayout->removeWidget(tab);
    int index = 0;
    for (const QString &id : m_props.pane.tabs) {
        m_stripLayout->insertWidget(index++, m_tabs.value(id), 0, Qt::AlignVCenter);
        m_tabs.value(id)->show();
    }
}

QList<KitPaneTab *> KitPaneView::tabs() const
{
    QList<KitPaneTab *> ordered;
    for (const QString &id : m_props.pane.tabs)
        ordered.append(m_tabs.value(id));
    return ordered;
}

QList<QWidget *> KitPaneView::takeRetired()
{
    return std::exchange(m_retired, {});
}

void KitPaneView::setContents(const QList<QWidget *> &contents, QWidget *current)
{
    for (int index = m_stack->count() - 1; index >= 0; --index) {
        QWidget *shown = m_stack->widget(index);
        if (shown != m_empty && !contents.contains(shown))
            m_stack->removeWidget(shown);
    }
    for (QWidget *content : contents)
        if (m_stack->indexOf(content) < 0)
            m_stack->addWidget(content);
    m_stack->setCurrentWidget(current && contents.contains(current) ? current : m_empty);
    placeOverlays();
}

QWidget *KitPaneView::currentContent() const
{
    QWidget *current = m_stack->currentWidget();
    return current == m_empty ? nullptr : current;
}

void KitPaneView::setDropState(bool dragging, std::optional<PaneTabs::Edge> target)
{
    m_drop->setVisible(dragging);
    if (target)
        m_zone->setProps({ .edge = *target });
    m_zone->setVisible(target.has_value());
    placeOverlays();
}

void KitPaneView::placeOverlays()
{
    m_drop->setGeometry(m_content->rect());
    m_zone->setGeometry(m_content->rect());
    m_drop->raise();
    m_zone->raise();
}

bool KitPaneView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        placeOverlays();
    if (watched == m_bar && event->type() == QEvent::Resize) {
        m_barRule->setGeometry(0, m_bar->height() - 1, m_bar->width(), 1);
        m_barRule->raise();
    }
    // A tab that changed its width changes the row's least width: the strip, which sizes
    // the row, is told so it can scroll across all of it.
    if (watched == m_stripRow && event->type() == QEvent::LayoutRequest)
        m_stripRow->updateGeometry();
    // The selected tab stays in view however the strip is squeezed; the row's layout has
    // placed the tabs by the time these reach a filter.
    if ((watched == m_stripRow && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        || (watched == m_strip->viewport() && event->type() == QEvent::Resize))
        revealSelected();
    if (watched == m_strip->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 4 : wheel->pixelDelta();
        QScrollBar *bar = m_strip->horizontalScrollBar();
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
