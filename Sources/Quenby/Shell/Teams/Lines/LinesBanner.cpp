#include "Shell/Teams/Lines/LinesBanner.h"

#include "Board/BoardCanvasWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"

#include <QLayout>
#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace BannerWords = BoardCanvasWords::LineWords;

// Padding inside the banner: leading, top, trailing, bottom.
constexpr QMargins linesBannerPadding { 14, 6, 6, 6 };
// The banner keeps this much of the board free on either side.
constexpr int linesBannerSide = 14;

} // namespace

LinesBanner::LinesBanner(std::function<void()> done, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(done))
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"board-connect-banner"_s);
    setAccessibleName(BannerWords::connecting.toString());
    m_words = new KitWrapText({ .runs = { { .text = BannerWords::connecting.toString() + u"  "_s,
                                              .font = WorkspaceFont::font(13, QFont::DemiBold),
                                              .color = WorkspaceTheme::Token::ink },
                                    { .text = BannerWords::connectingBody.toString(),
                                        .font = WorkspaceFont::font(13),
                                        .color = WorkspaceTheme::Token::secondary } },
        .color = WorkspaceTheme::Token::ink });
    m_done = new KitButton({ .title = BannerWords::done.toString(),
        .style = KitButton::Style::ink,
        .size = KitButton::Size::sm,
        .action = [this] {
            if (m_action)
                m_action();
        } });
    Row({ Aligned { m_words, Qt::AlignVCenter, 1 }, Aligned { m_done, Qt::AlignVCenter } }, 12, linesBannerPadding)
        .attachTo(this);
}

LinesBanner::~LinesBanner() = default;

void LinesBanner::place(int width)
{
    const int room = std::max(width - 2 * linesBannerSide, 1);
    const int wanted = std::min(layout()->sizeHint().width(), room);
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(wanted) : layout()->sizeHint().height();
    setGeometry((width - wanted) / 2, above, wanted, height);
}

void LinesBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::accentTint());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::coral(), 1);
}

} // namespace quenby
