/*
 * Shows a centred column with a title, the account panel and, when an updater is given, an update
 * pill. The constructor builds the column; paintEvent draws the rounded card behind the panel,
 * which it finds by the object name set in the constructor, so the name must stay the same in both
 * places.
 */
#include "Shell/WorkspaceLanding.h"

#include "Account/AccountProfileView.h"
#include "Updates/UpdateAvailablePill.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int landingCardWidth = 320;
constexpr qreal landingCardRadius = 18;
// Room around the panel inside its card, so the card's corners round clear of it.
constexpr qreal landingCardPadding = 10;

} // namespace

WorkspaceLanding::WorkspaceLanding(LarkwellAccount &account, AppUpdater *updates, std::function<void()> openSettings,
    std::function<void()> openFeedback, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"workspace-landing"_s);
    auto *title = new QLabel(u"Larkwell"_s, this);
    title->setObjectName(u"workspace-landing-title"_s);
    title->setFont(WorkspaceFont::font(28, QFont::DemiBold));
    title->setAlignment(Qt::AlignHCenter);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, WorkspaceTheme::ink());
    title->setPalette(palette);

    auto *card = new AccountProfileView(account, std::move(openSettings), std::move(openFeedback), this);
    card->setObjectName(u"workspace-landing-account"_s);
    card->setFixedWidth(landingCardWidth);
    // The panel's height follows its width and what it shows (a message may wrap).
    const auto fitCard = [card] { card->setFixedHeight(card->heightForWidth(landingCardWidth)); };
    // Run once by hand for the first content; after that contentChanged runs it. The height is
    // fixed, so without this a message that wraps onto another line would get no more room.
    fitCard();
    connect(card, &AccountProfileView::contentChanged, card, fitCard);

    auto *column = new QVBoxLayout(this);
    // The stretches share the spare height 2 to 3: with 100 pixels left over, 40 go above and 60
    // below, so the group sits a little above the middle.
    column->addStretch(2);
    column->addWidget(title, 0, Qt::AlignHCenter);
    // The painted card reaches 10 pixels above the panel, into this gap.
    column->addSpacing(30);
    column->addWidget(card, 0, Qt::AlignHCenter);
    if (updates) {
        auto *pill = new UpdateAvailablePill(*updates, this);
        pill->setFixedWidth(landingCardWidth);
        column->addSpacing(18);
        column->addWidget(pill, 0, Qt::AlignHCenter);
    }
    column->addStretch(3);
}

void WorkspaceLanding::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
    // The account panel sits on a card, as it does in a pop-up.
    const QWidget *card = findChild<QWidget *>(u"workspace-landing-account"_s);
    if (card == nullptr)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Grown on all four sides: a panel 320 wide gets a card 340 wide.
    path.addRoundedRect(QRectF(card->geometry())
                            .adjusted(-landingCardPadding, -landingCardPadding, landingCardPadding, landingCardPadding),
        landingCardRadius, landingCardRadius);
    painter.fillPath(path, WorkspaceTheme::surface());
    painter.setPen(QPen(WorkspaceTheme::line(), 1));
    painter.drawPath(path);
}

} // namespace quenby
