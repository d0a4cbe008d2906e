#include "Shell/Sheets/UpgradeCard.h"

#include "Presentation/PlanUpgrade.h"
#include "Shell/Kit/SymbolImage.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int padding = 10;
constexpr int arrowSide = 14;
constexpr qreal cornerRadius = 8;

QLabel *makeLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Clicks anywhere on the card belong to the card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

UpgradeCard::UpgradeCard(std::function<void()> open, QWidget *parent)
    : QAbstractButton(parent)
    , m_open(std::move(open))
{
    setObjectName(u"profile-upgrade"_s);
    setText(PlanUpgrade::menuTitle.toString());
    setAccessibleName(text());
    setAccessibleDescription(PlanUpgrade::reason.toString());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_title = makeLabel(text(), WorkspaceFont::font(13, QFont::DemiBold), WorkspaceTheme::ink(), this);
    m_reason = makeLabel(PlanUpgrade::reason.toString(), WorkspaceFont::font(11.5), WorkspaceTheme::secondary(), this);
    m_reason->setWordWrap(true);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_reason);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding - 2, padding + arrowSide + 6, padding);
    row->addLayout(texts, 1);

    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_open)
            m_open();
    });
}

bool UpgradeCard::hasHeightForWidth() const
{
    return true;
}

int UpgradeCard::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

QSize UpgradeCard::sizeHint() const
{
    return layout()->totalSizeHint();
}

QSize UpgradeCard::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

void UpgradeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_hovered || isDown() ? WorkspaceTheme::secondary() : WorkspaceTheme::line(), 1));
    painter.setBrush(WorkspaceTheme::elevated());
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    const QRectF arrow(width() - padding - arrowSide, padding, arrowSide, arrowSide);
    SymbolImage::paint(painter, u"arrow.up.right"_s, arrow, WorkspaceTheme::secondary());
}

void UpgradeCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void UpgradeCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quenby
