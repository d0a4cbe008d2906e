/*
 * Draws a warning strip from a credits meter that no member stores: visibility, words, size and
 * the button's press each compute it again from the watched account's plan. New props and the
 * account's planChanged signal both end in refresh(), which fills the inner banner and then shows
 * or hides the whole strip. A change of parent applies the visibility again, since a strip with no
 * parent is left unshown.
 */
#include "Shell/Sheets/CreditsBanner.h"

#include "Account/LarkwellAccount.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitIdentity.h"

#include <QEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CreditsBanner::CreditsBanner(LarkwellAccount *account, std::optional<QDateTime> now, QWidget *parent)
    : CreditsBanner(Props { .account = account, .now = std::move(now), .zone = std::nullopt }, parent)
{ }

CreditsBanner::CreditsBanner(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_banner = new KitBanner({ .tone = KitTone::warn, .action = [this] { pressButton(); } }, this);
    KitIdentity::setIdentifier(*m_banner, u"credits-banner"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_banner);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Last, since refresh() writes into m_banner.
    setProps(std::move(props));
}

CreditsBanner::~CreditsBanner() = default;

void CreditsBanner::setProps(Props props)
{
    m_props = std::move(props);
    // Reconnects only for a different account: setting the same one again must not stack a second
    // connection, which would redraw twice for each plan change.
    if (m_watched != m_props.account) {
        disconnect(m_planWatch);
        m_watched = m_props.account;
        if (m_watched)
            m_planWatch = connect(m_watched, &LarkwellAccount::planChanged, this, &CreditsBanner::refresh);
    }
    refresh();
}

CreditsMeter CreditsBanner::meter() const
{
    // m_watched is a QPointer, so an account destroyed in the meantime reads as no plan.
    const std::optional<AccountPlan> plan = m_watched ? m_watched->plan() : std::optional<AccountPlan>();
    return CreditsMeter::of(plan, m_props.now.value_or(QDateTime::currentDateTimeUtc()),
        m_props.zone.value_or(QTimeZone::systemTimeZone()));
}

bool CreditsBanner::shown() const
{
    return meter().banner.has_value();
}

KitBanner *CreditsBanner::banner() const
{
    return shown() ? m_banner : nullptr;
}

void CreditsBanner::refresh()
{
    const CreditsMeter now = meter();
    // With no sentence the inner banner keeps its last words, as the strip is hidden just below.
    if (now.banner) {
        m_banner->setProps({
            .tone = KitTone::warn,
            .lead = now.bannerLead,
            .text = *now.banner,
            .button = now.bannerButton ? std::optional(now.bannerButton->title) : std::nullopt,
            .buttonRole = KitRole::primary,
            .action = [this] { pressButton(); },
            .size = 12.5,
            .glyph = std::nullopt,
            .isInline = false,
        });
        KitIdentity::setLabel(*m_banner, m_banner->shownText());
    }
    showAsTheMeterSays(now.banner.has_value());
    // The size hints depend on the meter, so the parent layout has to ask for them again.
    updateGeometry();
}

void CreditsBanner::showAsTheMeterSays(bool wanted)
{
    // Hidden, the strip takes no room and no spacing in its page's column. A strip without a
    // parent yet is never shown here, which would open it as a window of its own: it shows
    // with the page it joins, and is set again when it joins one.
    if (!wanted)
        setVisible(false);
    else if (!isWindow())
        setVisible(true);
}

bool CreditsBanner::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // QWidget hides a widget while changing its parent, so a strip that should show must be shown
    // again here, once the new parent is in place.
    if (event->type() == QEvent::ParentChange)
        showAsTheMeterSays(shown());
    return handled;
}

void CreditsBanner::pressButton()
{
    // Read at the press: the plan may have changed since the banner was drawn.
    const CreditsMeter now = meter();
    if (m_watched && now.banner && now.bannerButton)
        m_watched->openBilling(now.bannerButton->link);
}

QSize CreditsBanner::sizeHint() const
{
    return shown() ? QWidget::sizeHint() : QSize(0, 0);
}

QSize CreditsBanner::minimumSizeHint() const
{
    return shown() ? QWidget::minimumSizeHint() : QSize(0, 0);
}

bool CreditsBanner::hasHeightForWidth() const
{
    return m_banner->hasHeightForWidth();
}

int CreditsBanner::heightForWidth(int width) const
{
    // The column has no margins, so the banner's height is the strip's whole height.
    return shown() ? m_banner->heightForWidth(width) : 0;
}

} // namespace quenby
