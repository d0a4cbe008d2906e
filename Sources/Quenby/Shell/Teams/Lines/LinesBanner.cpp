/*
 * Lays the words and the button out in one row, sizes and positions that row over a board, and
 * paints the rounded background behind it. The constructor has to attach the row before place()
 * runs, since place() measures through layout(). place() tries the centre first, then beside the
 * area to keep clear, then under it.
 */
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
            // An empty std::function throws when called, so a banner made without an action
            // ignores the click.
            if (m_action)
                m_action();
        } });
    Row({ Aligned { m_words, Qt::AlignVCenter, 1 }, Aligned { m_done, Qt::AlignVCenter } }, 12, linesBannerPadding)
        .attachTo(this);
}

LinesBanner::~LinesBanner() = default;

void LinesBanner::place(int width, const QRect &clear)
{
    const int natural = layout()->sizeHint().width();
    // As wide as the words need, and no wider than `room`.
    const auto sized = [this, natural](int room) {
        // The floor of 1 keeps the width positive on a board narrower than its two side margins.
        const int wanted = std::min(natural, std::max(room, 1));
        return QSize(
            wanted, layout()->hasHeightForWidth() ? layout()->heightForWidth(wanted) : layout()->sizeHint().height());
    };
    const QSize centred = sized(width - 2 * linesBannerSide);
    QRect frame(QPoint((width - centred.width()) / 2, above), centred);
    if (!clear.isEmpty() && frame.intersects(clear)) {
        // QRect::right() is the last column inside the rectangle, hence the + 1. With `clear`
        // ending at 300 on a board 1000 wide, `beside` is 315 and `room` is 671.
        const int beside = clear.right() + 1 + linesBannerSide;
        const int room = width - linesBannerSide - beside;
        // Taking the smaller value lets a banner whose words need less than `leastBeside` stand
        // here in less room. Otherwise only the top moves, so the banner stays centred at the
        // width and height already worked out.
        if (room >= std::min(natural, leastBeside))
            frame = QRect(QPoint(beside, above), sized(room));
        else
            frame.moveTop(clear.bottom() + 1 + linesBannerSide);
    }
    setGeometry(frame);
}

void LinesBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::accentTint());
    // Drawn after the fill, and inside the box, so the widget's edge doesn't clip the border.
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::coral(), 1);
}

} // namespace quenby
