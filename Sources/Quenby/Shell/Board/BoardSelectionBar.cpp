/*
 * Lays out the count, three buttons and the key hint once, then lets setProps() change the words
 * and which buttons show. The widget is larger than the bar it draws: a band around it is reserved
 * for the shadow, and both the layout margins and paintEvent() must allow for that band. A press
 * looks up its callback in m_props at that moment, and a callback left empty makes the press do
 * nothing.
 */
#include "Shell/Board/BoardSelectionBar.h"

#include "Board/BoardCanvasWords.h"
#include "Board/MultiSend.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int selectionBarPadding = 6;
constexpr int selectionBarSpacing = 8;

// The button starts without a title. Those of the message and save buttons depend on the number of
// agents and come with setProps().
KitButton *selectionBarButton(KitButton::Style style, std::function<void()> action, QWidget *parent)
{
    return new KitButton({ .style = style, .size = KitButton::Size::sm, .action = std::move(action) }, parent);
}

} // namespace

BoardSelectionBar::BoardSelectionBar(Props props, QWidget *parent)
    : QWidget(parent)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::setIdentifier(*this, u"board-selection-bar"_s);
    KitOutsetItem::reserve(*this, SurfaceFloat::band);
    m_count = KitText::label(QString(), WorkspaceFont::font(13, QFont::Medium), &WorkspaceTheme::secondary, this);
    m_count->setContentsMargins(6, 0, 6, 0);
    // The buttons read the present props when pressed, so a later setProps needs no rewiring.
    m_message = selectionBarButton(KitButton::Style::ink, [this] {
        if (m_props.message)
            m_props.message();
    }, this);
    KitIdentity::setIdentifier(*m_message, u"board-message-selection"_s);
    m_save = selectionBarButton(KitButton::Style::outline, [this] {
        if (m_props.saveAsTeam)
            m_props.saveAsTeam();
    }, this);
    KitIdentity::setIdentifier(*m_save, u"board-save-selection-team"_s);
    m_arrange = selectionBarButton(KitButton::Style::outline, [this] {
        if (m_props.arrange)
            m_props.arrange();
    }, this);
    KitIdentity::setIdentifier(*m_arrange, u"board-arrange-selection"_s);
    // This title is the same for every selection, so it is set once here and setProps() leaves it
    // alone.
    KitButton::Props arrange = m_arrange->props();
    arrange.title = BoardCanvasWords::arrange.toString();
    m_arrange->setProps(std::move(arrange));
    m_escape = KitText::label(
        BoardCanvasWords::escapeKey.toString(), WorkspaceFont::font(12), &WorkspaceTheme::text3, this);
    m_escape->setContentsMargins(4, 0, 4, 0);

    using namespace KitLayout;
    // The margins start at the widget's edge, so they take in the shadow band as well as the
    // padding; with the padding alone the content would lie over the band.
    const int edge = SurfaceFloat::band + selectionBarPadding;
    Row({ Aligned { m_count, Qt::AlignVCenter }, Aligned { m_message, Qt::AlignVCenter },
            Aligned { m_save, Qt::AlignVCenter }, Aligned { m_arrange, Qt::AlignVCenter },
            Aligned { m_escape, Qt::AlignVCenter } },
        selectionBarSpacing, QMargins(edge, edge, edge, edge))
        .attachTo(this);
    // Comes last because setProps() uses the label and buttons made above; until then m_props
    // holds its defaults.
    setProps(std::move(props));
}

// Defined here, where BlurredShadow is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
BoardSelectionBar::~BoardSelectionBar() = default;

void BoardSelectionBar::setProps(Props props)
{
    m_props = std::move(props);
    m_count->setText(BoardCanvasWords::selected(m_props.cards));
    // A screen reader gets the same words as the count label, renewed with each selection.
    setAccessibleName(m_count->text());
    KitButton::Props message = m_message->props();
    message.title = MultiSend::button(m_props.agents);
    m_message->setProps(std::move(message));
    // Agents decide the buttons, not cards: with three cards selected of which one is a known
    // agent's, the count speaks of 3, the message button shows and the save button below stays
    // hidden until there are 2 agents.
    m_message->setVisible(m_props.agents >= 1);
    KitButton::Props save = m_save->props();
    save.title = BoardCanvasWords::saveAsTeam(m_props.agents);
    m_save->setProps(std::move(save));
    m_save->setVisible(m_props.agents >= 2);
}

void BoardSelectionBar::paintEvent(QPaintEvent *)
{
    // Only the body inside the reserved band is handed over as the bar's area. The shadow object
    // is a member, so it lasts from one paint to the next.
    QPainter painter(this);
    SurfaceFloat::paint(painter, *m_shadow, KitOutsetItem::body(*this), WorkspaceTheme::line());
}

} // namespace quenby
