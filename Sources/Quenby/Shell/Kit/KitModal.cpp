#include "Shell/Kit/KitModal.h"

#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitEdgeOverlay.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The card: background, dialog shadow in its band, and the outline over its children.
class KitModalCard final : public QWidget
{
public:
    explicit KitModalCard(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"modal-card"_s);
        KitOutsetItem::reserve(*this, KitModal::band);
        setFixedWidth(KitModal::cardWidth + 2 * KitModal::band);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        new KitEdgeOverlay(
            [this](QPainter &painter) {
                KitShape::strokeInside(
                    painter, QRectF(KitOutsetItem::body(*this)), KitModal::radius, WorkspaceTheme::outline(), 1);
            },
            this);
    }

    // As tall as its content needs at its own width: the layout's hint measures text that
    // wraps at the width the text would like, one line, and a fixed card kept that height and
    // cut a wrapped message at the foot.
    [[nodiscard]] QSize sizeHint() const override
    {
        QSize hint = QWidget::sizeHint();
        if (hasHeightForWidth())
            hint.setHeight(heightForWidth(width()));
        return hint;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body(KitOutsetItem::body(*this));
        const QPainterPath shape = KitShape::roundedRect(body, KitModal::radius);
        WorkspaceShadow::cast(painter, m_shadow, WorkspaceShadow::dialog, shape);
        painter.fillPath(shape, WorkspaceTheme::background());
    }

private:
    BlurredShadow m_shadow;
};

// The footer bar: the sidebar fill, kept inside the card's lower corners, under a strong line.
class KitModalFooter final : public QWidget
{
public:
    KitModalFooter(QWidget *card)
        : QWidget(card)
        , m_card(card)
    {
        setObjectName(u"modal-footer"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(KitOutsetItem::body(*m_card)).translated(-QPointF(pos()));
        painter.setClipPath(KitShape::roundedRect(card, KitModal::radius));
        painter.fillRect(rect(), WorkspaceTheme::sidebar());
        painter.fillRect(QRectF(0, 0, width(), 1), WorkspaceTheme::lineStrong());
    }

private:
    QWidget *m_card;
};

} // namespace

KitModal::KitModal(Props props, QWidget *content, const QList<QWidget *> &footer, QWidget *parent)
    : QWidget(parent)
    , m_props(props)
{
    KitKeys::markScope(*this);
    if (m_props.scrim) {
        m_scrim = new KitScrim(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        KitOutsetItem::reserve(*this, band);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    m_card = new KitModalCard(this);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(band, band, band, band);
    column->setSpacing(0);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(22, 20, 22, 18);
    if (content)
        KitOutsetItem::add(*body, content);
    column->addLayout(body);

    m_footer = new KitModalFooter(m_card);
    auto *row = new QHBoxLayout(m_footer);
    row->setContentsMargins(22, 14, 22, 14);
    row->setSpacing(10);
    row->addStretch(1);
    for (QWidget *view : footer)
        KitOutsetItem::add(*row, view, 0, Qt::AlignVCenter);
    column->addWidget(m_footer);

    auto *outer = new QVBoxLayout(this);
    // Without a scrim the modal is the card, its band included in its size.
    const int outset = m_props.scrim ? 0 : band;
    outer->setContentsMargins(outset, outset, outset, outset);
    KitOutsetItem::add(*outer, m_card, 0, m_props.scrim ? Qt::AlignCenter : Qt::Alignment());
}

void KitModal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scrim) {
        m_scrim->setGeometry(rect());
        m_scrim->lower();
    }
}

} // namespace quenby
