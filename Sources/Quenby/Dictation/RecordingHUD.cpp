/*
 * Shows the child widget that matches the current overlay state. setState stores the state, calls
 * make when the kind of piece differs, then calls apply to push level, message and appearance into
 * the piece. User actions travel the other way, from the piece's callbacks to the functions in
 * m_actions. m_piece records which kind is wanted, and the typed accessors rely on it.
 */
#include "Dictation/RecordingHUD.h"

#include "Dictation/DictationErrorIndicator.h"
#include "Dictation/LidWarningHUD.h"
#include "Dictation/RecordingIndicator.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal hudCardRadius = 14;

// Each action is optional, and calling an empty std::function throws, hence the check.
void callIfSet(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace

RecordingHUD::RecordingHUD(RecordingOverlayActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setFocusPolicy(Qt::NoFocus);
    KitIdentity::setIdentifier(*this, u"recording-overlay"_s);
    // No piece is wanted before the first setState, so the widget starts with no area.
    setFixedSize(0, 0);
}

RecordingHUD::~RecordingHUD() = default;

void RecordingHUD::setState(const RecordingOverlayState &state)
{
    // Stored first, because apply reads the level, error and appearance from m_state.
    m_state = state;
    const RecordingOverlayState::Piece wanted = state.content();
    // The initial piece is none, so a first state that also wants none builds nothing. Level
    // changes within one kind skip this too and keep the same widget.
    if (wanted != m_piece)
        make(wanted);
    apply();
}

void RecordingHUD::make(RecordingOverlayState::Piece piece)
{
    // A piece's own button may be what changed the state (closing the error card clears the
    // error), and that button is still inside its click when the new state arrives: the old
    // piece is hidden now and deleted once control is back in the event loop.
    if (QWidget *old = m_current.data()) {
        old->hide();
        // Once detached, the old piece is no longer deleted along with this widget; the
        // deleteLater call takes over its release.
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_piece = piece;
    switch (piece) {
    case RecordingOverlayState::Piece::indicator:
        // The lambda looks up m_actions when the press happens, and a missing action makes the
        // press do nothing.
        m_current = new RecordingIndicator({ .press = [this] { callIfSet(m_actions.toggleDictation); } }, this);
        break;
    case RecordingOverlayState::Piece::error:
        m_current = new DictationErrorIndicator({ .dismiss = [this] { callIfSet(m_actions.clearError); } }, this);
        break;
    case RecordingOverlayState::Piece::lidWarning:
        m_current = new LidWarningHUD({ .onSettings = [this] { chooseMicrophone(); },
                                          .onDismiss = [this] { callIfSet(m_actions.dismissLidWarning); } },
            this);
        break;
    case RecordingOverlayState::Piece::none:
        break;
    }
    const QSize size = RecordingOverlayState::size(piece);
    // The whole overlay takes the piece's size, the same one that sizeHint and outline compute
    // from m_piece.
    setFixedSize(size);
    if (m_current) {
        m_current->move(0, 0);
        m_current->show();
    }
    updateGeometry();
}

// Starts from the props the piece already has and replaces only what comes from the state.
// Building fresh props here would drop the callbacks that make installed.
void RecordingHUD::apply()
{
    if (auto *indicator = this->indicator()) {
        RecordingIndicator::Props props = indicator->props();
        props.level = m_state.level;
        props.active = m_state.recording();
        props.appearance = m_state.appearance;
        indicator->setProps(std::move(props));
    } else if (auto *card = errorCard()) {
        DictationErrorIndicator::Props props = card->props();
        // A state without an error text gives the card an empty message.
        props.message = m_state.error.value_or(QString());
        props.appearance = m_state.appearance;
        card->setProps(std::move(props));
    } else if (auto *warning = lidWarning()) {
        LidWarningHUD::Props props = warning->props();
        props.appearance = m_state.appearance;
        warning->setProps(std::move(props));
    }
}

void RecordingHUD::chooseMicrophone()
{
    // The warning goes first; the settings window then opens on the Dictation page, where the
    // person picks another input. Dismissing may replace this very piece, so nothing of it is
    // touched after the actions run.
    const RecordingOverlayActions actions = m_actions;
    // Both calls use the local copy, so the second function stays alive whatever the first one
    // does to this widget.
    callIfSet(actions.dismissLidWarning);
    callIfSet(actions.showDictationSettings);
}

// m_piece is checked before the static_cast, which has no check of its own; for another kind the
// result is null. The two accessors below work the same way.
RecordingIndicator *RecordingHUD::indicator() const
{
    return m_piece == RecordingOverlayState::Piece::indicator ? static_cast<RecordingIndicator *>(m_current.data())
                                                              : nullptr;
}

DictationErrorIndicator *RecordingHUD::errorCard() const
{
    return m_piece == RecordingOverlayState::Piece::error ? static_cast<DictationErrorIndicator *>(m_current.data())
                                                          : nullptr;
}

LidWarningHUD *RecordingHUD::lidWarning() const
{
    return m_piece == RecordingOverlayState::Piece::lidWarning ? static_cast<LidWarningHUD *>(m_current.data())
                                                               : nullptr;
}

QPainterPath RecordingHUD::outline() const
{
    // Starts at (0, 0), where make places the piece, so the outline lines up with what is drawn.
    const QRectF box(QPointF(0, 0), QSizeF(RecordingOverlayState::size(m_piece)));
    switch (m_piece) {
    case RecordingOverlayState::Piece::indicator:
        return KitShape::capsule(box);
    case RecordingOverlayState::Piece::error:
    case RecordingOverlayState::Piece::lidWarning:
        return KitShape::roundedRect(box, hudCardRadius);
    case RecordingOverlayState::Piece::none:
        break;
    }
    // With no piece the path is empty.
    return {};
}

QSize RecordingHUD::sizeHint() const
{
    return RecordingOverlayState::size(m_piece);
}

} // namespace quenby
