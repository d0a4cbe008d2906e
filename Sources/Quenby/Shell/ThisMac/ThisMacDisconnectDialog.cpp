/*
 * Builds the whole card from m_props in build, and builds it again for every setProps instead of
 * updating single widgets. The outer layout and its margins come from the constructor and outlast
 * each card. The buttons and Escape lead to keep, move or confirm, which copy what they need out
 * of m_props before calling close, because the dialog may be gone when close returns. The chosen
 * operation then runs from those copies alone.
 */
#include "Shell/ThisMac/ThisMacDisconnectDialog.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitModal.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/Renders/KitCheck.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr QStringView disconnectCheckLabel = u"Also remove the files agents run on";

} // namespace

ThisMacDisconnectDialog::ThisMacDisconnectDialog(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    auto *outer = new QVBoxLayout(this);
    // Without a scrim the dialog is the card, whose shadow band it keeps as its own.
    const int outset = m_props.scrim ? 0 : KitModal::band;
    outer->setContentsMargins(outset, outset, outset, outset);
    KitOutsetItem::reserve(*this, outset);
    build();
}

// The scrim is carried over from the old props because the constructor chose the outer margins by
// it and build does not set them again.
void ThisMacDisconnectDialog::setProps(Props props)
{
    const bool scrim = m_props.scrim;
    m_props = std::move(props);
    m_props.scrim = scrim;
    build();
}

// Keeps one line for every id, even one without a listed agent: moving ids a and b, with only a
// listed under the name Ann, give "· Ann" and "· b".
QList<QString> ThisMacDisconnectDialog::movingLines(const ThisMacDisconnect &offer, const QList<PlatformAgent> &agents)
{
    QList<QString> lines;
    lines.reserve(offer.moving.size());
    for (const QString &id : offer.moving) {
        const auto named = std::find_if(
            agents.cbegin(), agents.cend(), [&id](const PlatformAgent &agent) { return agent.id == id; });
        lines.append(u"· "_s + (named != agents.cend() ? named->name : id));
    }
    return lines;
}

void ThisMacDisconnectDialog::build()
{
    // Asked before the old card is hidden, since hiding it takes the focus away from the widgets
    // inside.
    const bool hadFocus = m_modal && m_modal->isAncestorOf(QApplication::focusWidget());
    if (m_modal) {
        // A rebuild may come from inside one of the old buttons' signals: the old card leaves
        // the dialog at once and is deleted once that signal has finished.
        m_modal->hide();
        m_modal->setParent(nullptr);
        m_modal->deleteLater();
    }
    // The check is made only for an enabled offer, so without this reset removeCheck could return
    // the old card's check. The two buttons are replaced on every build and need no reset.
    m_check = nullptr;
    const ThisMacDisconnect &offer = m_props.offer;
    KitIdentity::set(*this, u"this-mac-disconnect-dialog"_s, offer.title);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel *title = KitText::label(offer.title, WorkspaceFont::font(16, QFont::DemiBold), &WorkspaceTheme::ink);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setObjectName(u"this-mac-disconnect-title"_s);
    column->addWidget(title);
    auto *body = new KitWrapText(
        { .runs = { { offer.body, WorkspaceFont::font(13) } }, .color = WorkspaceTheme::Token::secondary });
    body->setObjectName(u"this-mac-disconnect-body"_s);
    column->addWidget(body);
    if (!offer.moving.isEmpty()) {
        auto *list = new QWidget;
        list->setObjectName(u"this-mac-disconnect-moving"_s);
        auto *lines = new QVBoxLayout(list);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        for (const QString &line : movingLines(offer, m_props.agents)) {
            QLabel *label = KitText::label(line, WorkspaceFont::font(13), &WorkspaceTheme::ink);
            // Agent names are the person's own words: never read as markup.
            label->setTextFormat(Qt::PlainText);
            lines->addWidget(label);
        }
        column->addWidget(list);
    }
    if (offer.enabled) {
        // The check is given the binding itself, not its present value. confirm reads the same
        // binding, which is how the tick reaches the disconnect callback.
        m_check = new KitCheck({ .label = disconnectCheckLabel.toString(), .isOn = m_props.removeFiles });
        m_check->setObjectName(u"this-mac-disconnect-remove-files"_s);
        KitOutsetItem::add(*column, m_check);
    }

    m_keep = new KitButton(
        { .title = offer.keep, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = [this] {
             keep();
         } });
    KitIdentity::setIdentifier(*m_keep, u"this-mac-disconnect-keep"_s);
    // Exactly one action button is made. An offer with a move title gets the move button, and the
    // disconnect button appears only when there is none.
    if (offer.move) {
        m_action = new KitButton(
            { .title = *offer.move, .style = KitButton::Style::ink, .size = KitButton::Size::sm, .action = [this] {
                 move();
             } });
        KitIdentity::setIdentifier(*m_action, u"this-mac-disconnect-move"_s);
    } else {
        m_action = new KitButton({ .title = offer.disconnect,
            .style = KitButton::Style::outline,
            .size = KitButton::Size::sm,
            .action = [this] { confirm(); } });
        KitIdentity::setIdentifier(*m_action, u"this-mac-disconnect-confirm"_s);
        // The button is still shown for an offer that cannot be confirmed, but it does not answer.
        m_action->setEnabled(offer.enabled);
    }

    m_modal = new KitModal({ .scrim = m_props.scrim }, content, { m_keep, m_action });
    // The cast relies on the constructor having installed a QVBoxLayout before its call to build.
    KitOutsetItem::add(*static_cast<QVBoxLayout *>(layout()), m_modal);
    setSizePolicy(m_modal->sizePolicy());
    // The key is bound to the card, not to the dialog, so each new card needs its own binding.
    KitKeys::bind(*m_modal, QKeySequence(Qt::Key_Escape), [this] { keep(); });
    // During construction the dialog is not yet visible and there was no earlier card, so the
    // focus is left where it is. A rebuild on screen moves it to the new card.
    if (hadFocus || isVisible())
        m_modal->setFocus(Qt::OtherFocusReason);
}

// Runs a local copy of the callback, so the function stays alive even if closing destroys m_props
// along with the dialog.
void ThisMacDisconnectDialog::keep()
{
    // Closing may delete the dialog: nothing of it is touched afterwards.
    if (const std::function<void()> close = m_props.close)
        close();
}

void ThisMacDisconnectDialog::move()
{
    // The callbacks and the ids are copied before the dialog closes, which may delete it.
    const std::function<void()> close = m_props.close;
    const auto moveToCloud = m_props.moveToCloud;
    const QList<QString> moving = m_props.offer.moving;
    if (close)
        close();
    // Only locals are used from here on. Without a close callback the move still starts, and
    // without a move callback the dialog only closes.
    if (moveToCloud)
        moveToCloud(moving);
}

void ThisMacDisconnectDialog::confirm()
{
    // Checks the offer itself, so the rule holds whatever state the button is in; a refused call
    // leaves the dialog open.
    if (!m_props.offer.enabled)
        return;
    const std::function<void()> close = m_props.close;
    const auto disconnect = m_props.disconnect;
    // The flag as it stands at the press, before anything else can change it.
    const bool removeFiles = m_props.removeFiles.value();
    if (close)
        close();
    if (disconnect)
        disconnect(removeFiles);
}

} // namespace quenby
