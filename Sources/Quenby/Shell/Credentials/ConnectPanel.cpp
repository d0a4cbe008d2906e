/*
 * Lays out a title, a detail text and three runtime cards by hand, without a QLayout, choosing the
 * card arrangement from the width at hand. A resize and a new set of credentials both end in
 * place(), which asks fitting() for the arrangement, hands each card its compact flag and then
 * sets the geometries. The size hints use the same helpers as place(). Cards are indexed by their
 * runtime's value, which must therefore stay within 0 to 2.
 */
#include "Shell/Credentials/ConnectPanel.h"

#include "Credentials/ConnectNeed.h"
#include "Credentials/ConnectWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Credentials/ConnectRuntimeCard.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace quenby {
namespace {

// The row's widths for cards that need `needs`: equal shares while every card fits in its
// share; a card that needs more (the one with a "Connect" button beside "Not connected") keeps
// what it needs and the others share the rest, so its button is never cut while the row has
// room for all three. The last card sharing takes what rounding leaves.
std::array<int, 3> connectRowWidths(int room, const std::array<int, 3> &needs)
{
    std::array<int, 3> widths {};
    std::array<bool, 3> kept {};
    int left = std::max(0, room);
    int sharing = int(needs.size());
    // Each kept card shrinks the share of the rest, so the test repeats until a pass keeps no new
    // one. With 600 to share and needs of 180, 260 and 150, the share is 200 and the second card
    // keeps 260; then it is 170 and the first keeps 180; the third takes the remaining 160.
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        const int share = left / sharing;
        for (std::size_t i = 0; i < needs.size(); ++i) {
            if (kept[i] || needs[i] <= share)
                continue;
            kept[i] = true;
            widths[i] = needs[i];
            left = std::max(0, left - needs[i]);
            --sharing;
            changed = true;
        }
    }
    // Returning here avoids dividing by zero below. It happens when the needs exceed the room, and
    // the widths then run past it: three needs of 80 in a room of 100 stay 80 each.
    if (sharing == 0)
        return widths;
    const int share = left / sharing;
    std::size_t last = 0;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        if (kept[i])
            continue;
        widths[i] = share;
        last = i;
    }
    // At least one card is sharing here, so `last` is a real sharer: 601 among three gives 200,
    // 200 and 201.
    widths[last] += left - share * sharing;
    return widths;
}

} // namespace

ConnectPanel::ConnectPanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, QStringLiteral("connect-panel"), ConnectWords::panelTitle.toString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_title = KitText::label(ConnectWords::panelTitle.toString(), WorkspaceFont::font(14, QFont::DemiBold), &WorkspaceTheme::ink, this);
    m_detail = KitText::label(ConnectWords::panelDetail.toString(), WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, this);
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (const ConnectRuntime runtime : ConnectRuntime::allCases()) {
        m_cards[std::size_t(runtime.value())] = new ConnectRuntimeCard(
            { .runtime = runtime,
                .connected = ConnectNeed::connected(runtime, m_props.credentials),
                .connect =
                    [this, runtime] {
                        // Read at the click, so a callback that setProps() brings later is used
                        // without wiring the cards again.
                        if (m_props.connect)
                            m_props.connect(runtime);
                    } },
            this);
    }
}

void ConnectPanel::setProps(Props props)
{
    m_props = std::move(props);
    for (const ConnectRuntime runtime : ConnectRuntime::allCases()) {
        ConnectRuntimeCard *card = m_cards[std::size_t(runtime.value())];
        // Starting from the card's own props keeps its action and its compact flag.
        ConnectRuntimeCard::Props next = card->props();
        next.connected = ConnectNeed::connected(runtime, m_props.credentials);
        card->setProps(std::move(next));
    }
    updateGeometry();
    // A card's natural width depends on whether it is connected, so the arrangement may change
    // although the panel's width did not.
    place();
}

// Asks each card for the width of a given form, not of the one it shows, so trying a width changes
// nothing. If full cards need 250 each and compact ones 200, a width of 700 is too small for 774
// but takes 624, which gives compactRow.
ConnectPanel::Form ConnectPanel::fitting(int width) const
{
    for (const Form form : { Form::row, Form::compactRow }) {
        int total = 2 * rowSpacing;
        for (const ConnectRuntimeCard *card : m_cards)
            total += card->naturalWidth(form == Form::compactRow);
        if (total <= width)
            return form;
    }
    return Form::stacked;
}

ConnectRuntimeCard *ConnectPanel::card(ConnectRuntime runtime) const
{
    return m_cards[std::size_t(runtime.value())];
}

int ConnectPanel::headHeight(int width) const
{
    const int detailWidth = std::max(1, width - m_title->sizeHint().width() - spacing);
    return std::max(m_title->sizeHint().height(), m_detail->heightForWidth(detailWidth));
}

// Measures the cards as they are built now, which is why place() sets the compact flags before
// calling this.
int ConnectPanel::cardsHeight(Form form) const
{
    int tallest = 0;
    int total = 0;
    for (const ConnectRuntimeCard *card : m_cards) {
        const int h = card->sizeHint().height();
        tallest = std::max(tallest, h);
        total += h;
    }
    return form == Form::stacked ? total + 2 * stackSpacing : tallest;
}

QSize ConnectPanel::sizeHint() const
{
    int width = 2 * rowSpacing;
    for (const ConnectRuntimeCard *card : m_cards)
        width += card->naturalWidth(false);
    return { width, heightForWidth(width) };
}

QSize ConnectPanel::minimumSizeHint() const
{
    return { 0, 0 };
}

bool ConnectPanel::hasHeightForWidth() const
{
    return true;
}

int ConnectPanel::heightForWidth(int width) const
{
    return headHeight(width) + spacing + cardsHeight(fitting(width));
}

void ConnectPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ConnectPanel::place()
{
    const int w = width();
    // The title and the first line of the detail share a baseline.
    const QSize title = m_title->sizeHint();
    const int drop = QFontMetrics(m_title->font()).ascent() - QFontMetrics(m_detail->font()).ascent();
    m_title->setGeometry(0, 0, title.width(), title.height());
    const int detailX = title.width() + spacing;
    const int detailWidth = std::max(1, w - detailX);
    m_detail->setGeometry(detailX, std::max(0, drop), detailWidth, m_detail->heightForWidth(detailWidth));

    const Form form = fitting(w);
    const bool changed = form != m_form;
    m_form = form;
    // Must come before the measuring below: a changed flag rebuilds the card and can change its
    // height.
    for (ConnectRuntimeCard *card : m_cards) {
        ConnectRuntimeCard::Props next = card->props();
        next.compact = form == Form::compactRow;
        card->setProps(std::move(next));
    }
    int y = headHeight(w) + spacing;
    if (form == Form::stacked) {
        for (ConnectRuntimeCard *card : m_cards) {
            const int h = card->sizeHint().height();
            card->setGeometry(0, y, w, h);
            y += h + stackSpacing;
        }
    } else {
        std::array<int, 3> needs {};
        for (std::size_t i = 0; i < m_cards.size(); ++i)
            needs[i] = m_cards[i]->naturalWidth(form == Form::compactRow);
        // fitting() has checked that the needs and both gaps fit in `w`, so these widths add up to
        // exactly the room given.
        const std::array<int, 3> widths = connectRowWidths(w - 2 * rowSpacing, needs);
        const int h = cardsHeight(form);
        int x = 0;
        for (std::size_t i = 0; i < m_cards.size(); ++i) {
            m_cards[i]->setGeometry(x, y, widths[i], h);
            x += widths[i] + rowSpacing;
        }
    }
    // Another form can mean another height, so the parent has to ask again. Limiting this to a
    // change keeps a resize from asking for a new layout each time.
    if (changed)
        updateGeometry();
}

} // namespace quenby
