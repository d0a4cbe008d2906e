/*
 * Builds a picker in its constructor, from top to bottom: an optional note, a list with one button
 * per offer, then the extra controls in the order given. Clicking an offer passes its id to the
 * pick callback in the stored props, while the extras run their own actions. Offer buttons paint
 * themselves, and their size hint and painting share the same fonts and insets, so the two have to
 * change together.
 */
#include "Shell/Profiles/ProfileChoicePicker.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MenuRow.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An item that may be added: its name over its facts, the whole width a click target.
class PickerOfferButton final : public QAbstractButton
{
public:
    PickerOfferButton(ProfileChoicePicker::Offer offer, QWidget *parent)
        : QAbstractButton(parent)
        , m_offer(std::move(offer))
    {
        // The text and the accessible name go to the base class; painting reads m_offer instead.
        setText(m_offer.title);
        setAccessibleName(m_offer.title);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the button when the pointer enters or leaves, which the hover wash in
        // paintEvent relies on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Adds up what paintEvent draws: the title, the facts with a gap of 1, and 5 pixels above and
    // below. A 16 pixel title over 13 pixel facts gives 16 + 14 + 10 = 40; without facts it is 26.
    // The width of 120 is a starting point, as the button expands sideways.
    [[nodiscard]] QSize sizeHint() const override
    {
        const int title = QFontMetrics(WorkspaceFont::font(13, QFont::Medium)).height();
        const int meta = m_offer.meta.isEmpty() ? 0 : QFontMetrics(WorkspaceFont::font(11)).height() + 1;
        return { 120, title + meta + 10 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The wash goes under the text, so it is painted first. While the button is held down, the
        // pressed colour wins over the hover colour.
        if (underMouse() || isDown()) {
            QPainterPath wash;
            wash.addRoundedRect(QRectF(rect()), 7, 7);
            painter.fillPath(wash, isDown() ? WorkspaceTheme::pressed() : WorkspaceTheme::hover());
        }
        // The 5 pixels at top and bottom are the 10 added in sizeHint().
        const QRect inner = rect().adjusted(8, 5, -8, -5);
        const QFont titleFont = WorkspaceFont::font(13, QFont::Medium);
        const QFontMetrics titleMetrics(titleFont);
        painter.setFont(titleFont);
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(QRect(inner.left(), inner.top(), inner.width(), titleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(m_offer.title, Qt::ElideRight, inner.width()));
        // Without facts the title is all there is, matching the shorter size hint.
        if (m_offer.meta.isEmpty())
            return;
        const QFont metaFont = WorkspaceFont::font(11);
        const QFontMetrics metaMetrics(metaFont);
        painter.setFont(metaFont);
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(
            QRect(inner.left(), inner.top() + titleMetrics.height() + 1, inner.width(), metaMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, metaMetrics.elidedText(m_offer.meta, Qt::ElideRight, inner.width()));
    }

private:
    ProfileChoicePicker::Offer m_offer;
};

} // namespace

ProfileChoicePicker::ProfileChoicePicker(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"profile-choice-picker"_s);
    // The width is fixed at what remains inside the padding on both sides, so long notes and
    // titles wrap or are cut instead of widening the picker.
    setFixedWidth(int(width - 2 * padding));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    if (m_props.note) {
        auto *note = new KitWrapText(
            { .runs = { { *m_props.note, WorkspaceFont::font(12.5) } }, .color = WorkspaceTheme::Token::secondary },
            this);
        note->setContentsMargins(8, 4, 8, 4);
        note->setAccessibleName(*m_props.note);
        column->addWidget(note);
    }
    QList<KitMenuList::Row> rows;
    for (const Offer &offer : std::as_const(m_props.offers)) {
        auto *button = new PickerOfferButton(offer, nullptr);
        KitIdentity::setIdentifier(*button, u"profile-offer-"_s + offer.id);
        // The id is copied because offer is a reference that ends with the loop pass. The callback
        // is looked up at the click, and an empty one does nothing.
        connect(button, &QAbstractButton::clicked, this, [this, id = offer.id] {
            if (m_props.pick)
                m_props.pick(id);
        });
        m_offers.append(button);
        // Pairs the button with its offer's id, so the list has a value for each row.
        rows.append({ button, QVariant(offer.id) });
    }
    // The rows are moved into the list, so they must all be gathered before this point.
    m_list = new KitMenuList({ .tallest = 318, .spacing = 2 }, std::move(rows), this);
    column->addWidget(m_list);
    for (const Extra &extra : std::as_const(m_props.extras)) {
        // The dashed rule with its spacing belongs to the extra that follows it, so a group of
        // extras sets the flag on its first one only.
        if (extra.ruleBefore) {
            column->addSpacing(4);
            column->addWidget(new KitRule({ .dashed = true }, this));
            column->addSpacing(4);
        }
        // Starts null and is used right after the switch, so each look needs a case that sets it.
        QWidget *control = nullptr;
        switch (extra.look) {
        case Extra::Look::menuRow:
            control = new MenuRow({ .title = extra.title, .glyph = extra.glyph, .action = extra.action }, this);
            break;
        case Extra::Look::link:
            // The link look passes no glyph, unlike the other two.
            control = new KitButton({ .title = extra.title,
                                        .style = KitButton::Style::ghost,
                                        .size = KitButton::Size::sm,
                                        .action = extra.action },
                this);
            break;
        case Extra::Look::button:
            control = new KitButton({ .title = extra.title,
                                        .glyph = extra.glyph,
                                        .style = KitButton::Style::outline,
                                        .size = KitButton::Size::sm,
                                        .action = extra.action },
                this);
            break;
        }
        // An empty alignment lets a menu row fill the column's width, while links and buttons keep
        // their own width at the left edge.
        column->addWidget(control, 0, extra.look == Extra::Look::menuRow ? Qt::Alignment() : Qt::AlignLeft);
        m_extras.append(control);
    }
}

} // namespace quenby
