#include "Shell/Library/LibraryCard.h"

#include "Design/AdaptiveColor.h"
#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryChips.h"
#include "Shell/Library/LibraryDescription.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The lit card's own shadow: black at 0.08 in both appearances, blur 8, 3 down.
constexpr AdaptiveColor litCardShadow = AdaptiveColor::rgba(0x000000, 0.08f, 0x000000, 0.08f);
constexpr qreal litCardBlur = 8;
constexpr QPointF litCardDrop(0, 3);
// Room the title line keeps free under the ••• button.
constexpr int cardMenuRoom = 30;
constexpr int cardFootHeight = 24;

struct LibraryCardFace
{
    QSize size;
    bool attention = false;
    bool lit = false;
};

void paintLibraryCardFace(QPainter &painter, const QRectF &body, const LibraryCardFace &face)
{
    const QPainterPath shape = KitShape::roundedRect(body, LibraryCard::radius);
    painter.fillPath(shape, WorkspaceTheme::surface());
    if (face.attention) {
        QPainterPath bar;
        bar.addRect(QRectF(body.left(), body.top() + 1, LibraryItemParts::attentionWidth, body.height() - 2));
        painter.fillPath(bar.intersected(shape), WorkspaceTheme::warnDot());
    }
    KitShape::strokeInside(
        painter, body, LibraryCard::radius, face.lit ? WorkspaceTheme::lineStrong() : WorkspaceTheme::line());
}

// The face at `ratio`, kept by everything it is drawn from, the appearance's colours included.
QPixmap libraryCardFacePicture(const LibraryCardFace &face, qreal ratio)
{
    const QString key = u"library-card-face:%1x%2@%3:%4%5:%6:%7:%8"_s.arg(face.size.width())
                            .arg(face.size.height())
                            .arg(ratio)
                            .arg(int(face.attention))
                            .arg(int(face.lit))
                            .arg(WorkspaceTheme::surface().rgba())
                            .arg((face.lit ? WorkspaceTheme::lineStrong() : WorkspaceTheme::line()).rgba())
                            .arg(WorkspaceTheme::warnDot().rgba());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap((QSizeF(face.size) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paintLibraryCardFace(painter, QRectF(QPointF(), QSizeF(face.size)), face);
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

LibraryCard::LibraryCard(Props props, LibraryItemViews views, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_views(views)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    const LibraryItem &item = m_props.item;
    setAttribute(Qt::WA_Hover);
    KitOutsetItem::reserve(*this, band);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The accessible kind is chosen before naming, which may already ask for the interface.
    LibraryItemParts::markAccessible(*this, [this] { return m_props.item.selected; });
    KitIdentity::set(*this, u"library-card"_s, item.title);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(band + padding, band + padding, band + padding, band + padding);
    stack->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    // A tile that is the square already stands in it without a frame around it: one widget
    // fewer a card to show, hide and paint as a search goes through thousands.
    QWidget *tile = m_views.tile;
    const QSize square(LibraryItemParts::tileSize, LibraryItemParts::tileSize);
    if (tile && tile->minimumSize() == square && tile->maximumSize() == square)
        head->addWidget(tile, 0, Qt::AlignVCenter);
    else
        head->addWidget(LibraryItemParts::tileFrame(tile), 0, Qt::AlignVCenter);
    m_titleBlock = new QVBoxLayout;
    m_titleBlock->setSpacing(2);
    m_titleLine = makeTitleLine();
    m_titleBlock->addWidget(m_titleLine);
    if (m_views.meta)
        m_titleBlock->addWidget(m_views.meta);
    head->addLayout(m_titleBlock, 1);
    stack->addLayout(head);

    if (!item.description.isEmpty()) {
        m_description = new LibraryDescription(item.description);
        stack->addWidget(m_description);
    }
    // A card shows chips only when there are names to draw: a lone "+3" would name nothing.
    if (!item.chips.shown.isEmpty()) {
        m_chips = new LibraryChips({ item.chips });
        stack->addWidget(m_chips);
    }
    stack->addStretch(1);

    // The foot is a row of the card's own layout, at least its height tall, not a widget.
    auto *footRow = new QHBoxLayout;
    footRow->setSpacing(8);
    footRow->addStrut(cardFootHeight);
    if (m_views.state)
        footRow->addWidget(m_views.state, 0, Qt::AlignVCenter);
    footRow->addSpacerItem(new QSpacerItem(6, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (m_views.action)
        footRow->addWidget(m_views.action, 0, Qt::AlignVCenter);
    stack->addLayout(footRow);

    if (!item.menu.isEmpty()) {
        m_menu = new RowMenuButton({ item.menu, true, LibraryItemParts::menuLabel(item.title), item.runMenu }, this);
        m_menu->raise();
    }
    RowContextMenu::attach(*this, item.menu, item.runMenu);
}

LibraryCard::~LibraryCard() = default;

QWidget *LibraryCard::makeTitleLine()
{
    QWidget *line = LibraryItemParts::titleLine(m_props.item, m_title);
    if (!m_props.item.menu.isEmpty())
        line->layout()->setContentsMargins(0, 0, cardMenuRoom, 0);
    return line;
}

bool LibraryCard::takes(const LibraryItem &item) const
{
    return item.description.isEmpty() == (m_description == nullptr) && item.chips.shown.isEmpty() == (m_chips == nullptr)
        && item.menu.isEmpty() == (m_menu == nullptr);
}

void LibraryCard::setItem(LibraryItem item)
{
    Q_ASSERT(takes(item));
    m_props.item = std::move(item);
    const LibraryItem &shown = m_props.item;
    // The title line takes the new words, font and tag in place: a card shown for another
    // skill makes nothing.
    LibraryItemParts::retitle(*m_titleLine, *m_title, shown);
    KitIdentity::setLabel(*this, shown.title);
    if (auto *description = static_cast<LibraryDescription *>(m_description))
        description->setText(shown.description);
    if (m_chips)
        m_chips->setProps({ shown.chips });
    if (m_menu)
        m_menu->setProps({ shown.menu, true, LibraryItemParts::menuLabel(shown.title), shown.runMenu });
    RowContextMenu::attach(*this, shown.menu, shown.runMenu);
    m_hovering = false;
    m_pressed = false;
    updateGeometry();
    update();
}

void LibraryCard::setProps(Props props)
{
    m_props.onOpen = std::move(props.onOpen);
    LibraryItem &item = m_props.item;
    LibraryItem &next = props.item;
    item.selected = next.selected;
    item.attention = next.attention;
    item.open = std::move(next.open);
    item.runMenu = std::move(next.runMenu);
    if (next.title != item.title) {
        item.title = next.title;
        m_title->setText(item.title);
        KitIdentity::setLabel(*this, item.title);
    }
    // The room kept for the ••• button belongs to the build, so the button stays or stays
    // away with it.
    if (m_menu && !next.menu.isEmpty())
        item.menu = next.menu;
    if (m_menu)
        m_menu->setProps({ item.menu, true, LibraryItemParts::menuLabel(item.title), item.runMenu });
    RowContextMenu::attach(*this, m_menu ? item.menu : QList<RowAction> {}, item.runMenu);
    update();
}

void LibraryCard::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

bool LibraryCard::hasHeightForWidth() const
{
    return true;
}

int LibraryCard::heightForWidth(int width) const
{
    int height = layout()->totalHeightForWidth(width);
    if (m_description)
        height = std::max(height, describedHeight + 2 * band);
    return height;
}

QSize LibraryCard::sizeHint() const
{
    const int width = layout()->totalSizeHint().width();
    return QSize(width, heightForWidth(width));
}

QSize LibraryCard::minimumSizeHint() const
{
    QSize least = layout()->totalMinimumSize();
    if (m_description)
        least.setHeight(std::max(least.height(), describedHeight + 2 * band));
    return least;
}

void LibraryCard::placeMenu()
{
    if (!m_menu)
        return;
    const QRect body = KitOutsetItem::body(*this);
    const QMargins menuBand = KitOutsetItem::margins(*m_menu);
    const QSize square = m_menu->sizeHint().shrunkBy(menuBand);
    const QRect spot(QPoint(body.right() + 1 - padding - square.width(), body.top() + padding - 1), square);
    m_menu->setGeometry(spot.marginsAdded(menuBand));
}

void LibraryCard::resizeEvent(QResizeEvent *)
{
    placeMenu();
}

void LibraryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect body = KitOutsetItem::body(*this);
    if (lit())
        m_shadow->paint(painter, KitShape::roundedRect(QRectF(body), radius), litCardShadow.resolve(), litCardBlur,
            litCardDrop);
    const LibraryCardFace face { body.size(), m_props.item.attention, lit() };
    // Cards of a grid are alike: their face, an antialiased fill and border that cost far more
    // to stroke than to copy, is drawn once for them all. A painter that scales draws it afresh,
    // so it stays sharp.
    if (painter.transform().type() > QTransform::TxTranslate) {
        paintLibraryCardFace(painter, QRectF(body), face);
        return;
    }
    painter.drawPixmap(body.topLeft(), libraryCardFacePicture(face, painter.device()->devicePixelRatioF()));
}

bool LibraryCard::event(QEvent *event)
{
    // Only the rounded card counts, not the shadow band that reaches over its neighbours.
    if (const auto over = KitHover::over(*event, [this](const QPoint &at) { return onBody(at); }))
        setHovering(*over);
    return QWidget::event(event);
}

bool LibraryCard::onBody(const QPoint &position) const
{
    return KitShape::roundedRect(KitOutsetItem::body(*this), radius).contains(QPointF(position));
}

void LibraryCard::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton && onBody(event->position().toPoint());
    if (m_pressed)
        event->accept();
    else
        event->ignore();
}

void LibraryCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && onBody(event->position().toPoint());
    m_pressed = false;
    if (click && m_props.item.open)
        m_props.item.open();
}

void LibraryCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press of a double click still counts as a click (its release runs `open`).
    m_pressed = event->button() == Qt::LeftButton && onBody(event->position().toPoint());
    if (m_pressed && m_props.onOpen)
        m_props.onOpen();
}

} // namespace quenby
