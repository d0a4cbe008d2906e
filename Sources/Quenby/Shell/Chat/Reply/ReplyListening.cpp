/*
 * Lays out cancel, the level bars, stop and send in one row and passes each its share of the
 * props. The constructor builds the row and names its parts, then setProps sizes everything from
 * the button diameter and is the one path for later changes. Presses go straight from the buttons
 * to the callbacks in the props.
 */
#include "Shell/Chat/Reply/ReplyListening.h"

#include "Conversation/ChatMic.h"
#include "Testing/CanvasProbe.h"
#include "Shell/Chat/Reply/ChatWaveform.h"
#include "Shell/Chat/Reply/ReplyDiscButton.h"
#include "Shell/Chat/Reply/ReplyRoundButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Support/ActionTimer.h"

#include <QBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Published for the self-checks under the same name as the identifier: the button's square,
// which its layout gives it whole.
void listeningProbe(QWidget &widget)
{
    // Reads the object name and the size hint, so the button must have its identifier and its
    // props before this call.
    if (CanvasProbe::enabled())
        CanvasProbe::probe(&widget, widget.objectName(), QRect(QPoint(0, 0), widget.sizeHint()));
}

} // namespace

qreal ReplyListening::scaled(qreal size, qreal part)
{
    // At 36 a part keeps its own size. At 30, a mark of 13 comes to 10.83 and becomes 11, and a
    // gap of 8 comes to 6.67 and becomes 7.
    return std::round(size * part / 36);
}

ReplyListening::ReplyListening(Props props, QWidget *parent)
    : QWidget(parent)
    , m_cancel(new ReplyRoundButton({}))
    , m_waveform(new ChatWaveform({}))
    , m_stop(new ReplyRoundButton({ .mark = ReplyRoundButton::Mark::stopSquare }))
    , m_send(new ReplyDiscButton({}))
{
    KitIdentity::setIdentifier(*this, u"reply-listening"_s);
    setAccessibleName(ChatMic::listening.toString());
    KitIdentity::set(*m_cancel, u"reply-listen-cancel"_s, ChatMic::cancel.toString());
    KitIdentity::set(*m_stop, u"reply-listen-stop"_s, ChatMic::stop.toString());
    KitIdentity::set(*m_send, u"reply-listen-send"_s, ChatMic::send.toString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    using namespace KitLayout;
    Row({ m_cancel, Aligned { m_waveform, Qt::AlignVCenter, 1 }, m_stop, m_send }).attachTo(this);
    // Comes after the row is attached, because setProps sets the spacing on the layout, and before
    // the probes, which need the buttons at their real size.
    setProps(std::move(props));
    for (QWidget *button :
        { static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_stop), static_cast<QWidget *>(m_send) })
        listeningProbe(*button);
}

void ReplyListening::setProps(Props props)
{
    m_props = std::move(props);
    const qreal size = m_props.size;
    layout()->setSpacing(int(scaled(size, 8)));
    // The row is as high as its buttons, rounded up when the diameter is fractional.
    setFixedHeight(int(std::ceil(size)));

    m_cancel->setProps({
        .size = size,
        .glyph = KitGlyph::x,
        .markSize = scaled(size, 13),
        .label = ChatMic::cancel.toString(),
        .help = ChatMic::cancelHelp.toString(),
        .action = m_props.cancel,
    });
    // While finishing, the level passed on is 0 whatever the props say, so late changes of the
    // level cannot raise the bars again. The bars scale by the plain ratio, without rounding: a
    // size of 30 gives about 0.83.
    m_waveform->setProps({
        .level = m_props.finishing ? 0 : m_props.level,
        .still = m_props.still,
        .scale = size / 36,
    });
    m_waveform->setFixedHeight(int(std::ceil(size)));
    m_stop->setProps({
        .size = size,
        .mark = ReplyRoundButton::Mark::stopSquare,
        .markSize = scaled(size, 11),
        .label = ChatMic::stop.toString(),
        .help = ChatMic::stopHelp.toString(),
        .action = m_props.stop,
    });
    // Set on every call, so stop and send come back when the same row is reused with finishing
    // false. Cancel is never disabled here.
    m_stop->setEnabled(!m_props.finishing);
    m_send->setProps({
        .size = size,
        .mark = ReplyDiscButton::Mark::arrowUp,
        .markSize = scaled(size, 14),
        .ink = WorkspaceTheme::Token::textInverse,
        .disc = WorkspaceTheme::Token::outline,
        .dimsWhenDisabled = true,
        .label = ChatMic::send.toString(),
        .help = ChatMic::sendHelp.toString(),
        .action = m_props.send,
    });
    m_send->setEnabled(!m_props.finishing);
}

} // namespace quenby
