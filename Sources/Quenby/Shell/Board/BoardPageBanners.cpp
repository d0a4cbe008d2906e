/*
 * Creates its five message rows and the credits row once, in the constructor, and afterwards
 * changes only their text and visibility. Both the constructor and setProps() end in apply(),
 * which alone decides what shows. A row's own visibility is the state that banner() and shown()
 * read back, so no second flag can disagree with it. The looks, messages, banners and rows share
 * one index, the numeric value of Row, and must stay in the same order.
 */
#include "Shell/Board/BoardPageBanners.h"

#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Sheets/CreditsBanner.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The part of a banner that its row fixes; the text comes from the props. The identifier is a
// view, which holds because the table below fills it from string literals.
struct BannerLook
{
    QStringView identifier;
    KitTone tone;
    std::optional<KitGlyph> glyph;
};

// One entry per row, in the order of BoardPageBanners::Row.
const std::array<BannerLook, 5> bannerLooks { {
    { u"board-notice", KitTone::ok, std::nullopt },
    { u"board-line-failure", KitTone::bad, std::nullopt },
    { u"board-partly", KitTone::warn, KitGlyph::warning },
    { u"board-failure", KitTone::bad, std::nullopt },
    { u"board-opening", KitTone::ok, std::nullopt },
} };

// The padding belongs to the wrapper, so hiding the wrapper removes the gap as well. Adding
// `content` to the layout makes `row` its parent, which is why callers create it without one.
QWidget *paddedRow(QWidget *content, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(BoardPageBanners::leading, BoardPageBanners::top, BoardPageBanners::trailing, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return row;
}

} // namespace

BoardPageBanners::BoardPageBanners(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"board-banners"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (size_t n = 0; n < m_banners.size(); ++n) {
        const BannerLook &look = bannerLooks[n];
        m_banners[n] = new KitBanner({ .tone = look.tone,
            .lead = std::nullopt,
            .text = {},
            .button = u"OK"_s,
            .buttonRole = KitRole::primary,
            .action =
                [this, n] {
                    // Copied first: the answer may replace the props, and with them this one.
                    const std::function<void()> ok = m_props.messages[n].ok;
                    // Without an `ok` the press does nothing. Nothing here hides the row: it goes
                    // when setProps() brings a message without text.
                    if (ok)
                        ok();
                },
            .size = textSize,
            .glyph = look.glyph,
            .isInline = false });
        KitIdentity::setIdentifier(*m_banners[n], look.identifier.toString());
        m_rows[n] = paddedRow(m_banners[n], this);
        column->addWidget(m_rows[n]);
    }
    m_credits = new CreditsBanner({ .account = m_props.account, .now = m_props.now, .zone = std::nullopt });
    m_creditsRow = paddedRow(m_credits, this);
    column->addWidget(m_creditsRow);
    apply();
}

BoardPageBanners::~BoardPageBanners() = default;

void BoardPageBanners::setProps(Props props)
{
    m_props = std::move(props);
    apply();
}

// isVisibleTo(this) asks whether the row would show if the column did, so the answer also holds
// before the page is on screen; isVisible() would say no there.
KitBanner *BoardPageBanners::banner(Row row) const
{
    const auto n = size_t(row);
    return m_rows[n]->isVisibleTo(this) ? m_banners[n] : nullptr;
}

QList<KitBanner *> BoardPageBanners::shown() const
{
    QList<KitBanner *> banners;
    for (size_t n = 0; n < m_banners.size(); ++n) {
        if (m_rows[n]->isVisibleTo(this))
            banners.append(m_banners[n]);
    }
    return banners;
}

void BoardPageBanners::apply()
{
    bool any = false;
    for (size_t n = 0; n < m_banners.size(); ++n) {
        const std::optional<QString> &text = m_props.messages[n].text;
        // A hidden row keeps its last text, and equal text skips the banner's setProps(). Only a
        // missing text hides the row: one that is present but empty still shows it.
        if (text && m_banners[n]->props().text != *text) {
            KitBanner::Props shown = m_banners[n]->props();
            shown.text = *text;
            m_banners[n]->setProps(std::move(shown));
        }
        m_rows[n]->setVisible(text.has_value());
        any = any || text;
    }
    // This column's props have no time zone, so the banner's present one is carried over.
    const CreditsBanner::Props &credits = m_credits->props();
    if (credits.account != m_props.account || credits.now != m_props.now)
        m_credits->setProps({ .account = m_props.account, .now = m_props.now, .zone = credits.zone });
    // The banner hides itself while the plan has nothing to say; its padding goes with it.
    const bool creditsShown = m_props.usesCredits && m_credits->shown();
    // With no message text and `usesCredits` false, both terms below are false and the whole
    // column hides, whatever the credits banner would say.
    m_creditsRow->setVisible(creditsShown);
    setVisible(any || creditsShown);
}

} // namespace quenby
