/*
 * Turns an approval's options into buttons and sends the pressed option's id back through the
 * conversation store. Construction and every effective change of props run rebuild(), which has
 * choices() classify the options by their kind, has button() make a widget for each choice, and
 * then lays the widgets out for the current style. The widgets are replaced wholesale, so a
 * pointer taken from buttons() does not survive a setProps() that changes something.
 */
#include "Shell/Chat/Approval/ApprovalButtons.h"

#include "Conversation/ConversationOutgoing.h"
#include "Conversation/ConversationWords.h"
#include "Shell/Chat/Approval/ApprovalDenyButton.h"
#include "Shell/Chat/Card/CardButton.h"
#include "Shell/Chat/WrappingRow.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Models/ConversationStore.h"
#include "Testing/CanvasProbe.h"

#include <QHBoxLayout>

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The kinds that refuse, by how they begin ("reject_once", "reject_always", "deny").
constexpr QStringView approvalDecliningKinds[] = { u"reject", u"deny" };

bool approvalOptionAllows(const ConversationApprovalOption &option)
{
    // The match is case-sensitive and by prefix: "allow_always" allows, while "Allow" does not.
    return option.kind.startsWith(u"allow"_s);
}

bool approvalOptionDeclines(const ConversationApprovalOption &option)
{
    return std::any_of(std::cbegin(approvalDecliningKinds), std::cend(approvalDecliningKinds),
        [&option](QStringView prefix) { return option.kind.startsWith(prefix); });
}

} // namespace

ApprovalButtons::ApprovalButtons(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    rebuild();
}

ApprovalButtons::~ApprovalButtons() = default;

void ApprovalButtons::setProps(Props props)
{
    // ApprovalCard hands its props over again on each model change; returning on equal ones keeps
    // the present buttons, with their focus and pressed state.
    if (props == m_props)
        return;
    m_props = std::move(props);
    rebuild();
}

QList<ApprovalButtons::Choice> ApprovalButtons::choices(const ConversationApproval &approval, int limit, bool review)
{
    QList<Choice> made;
    // A negative limit counts as 0, and the cast is lossless because the result cannot exceed an
    // int limit: of 5 options, a limit of 3 shows 3 and a limit of -1 none.
    const int shown = int(std::min<qsizetype>(approval.options.size(), std::max(limit, 0)));
    for (int position = 0; position < shown; ++position) {
        const ConversationApprovalOption &option = approval.options.at(position);
        const bool allows = approvalOptionAllows(option);
        Kind kind = approvalOptionDeclines(option) ? Kind::decline : Kind::other;
        // Two options can both be primary: for "allow_always", "allow_once", "reject_once" the
        // first qualifies by its place and the second by its kind, giving primary, primary,
        // decline.
        if (option.kind == u"allow_once"_s || (position == 0 && allows))
            kind = Kind::primary;
        else if (allows)
            kind = Kind::secondary;
        // An option of an unknown kind may allow as well as not: only refusals stay.
        if (review && kind != Kind::decline)
            continue;
        made.append({ option, position, kind, kindTitle(option) });
    }
    // Positions still refer to the full list after options were skipped: "allow_once",
    // "reject_once" under review give the review choice at -1, then the refusal at 1. When no
    // option is shown, no review choice is added either.
    if (review && shown > 0)
        made.prepend({ ConversationApprovalOption {}, -1, Kind::review, ConversationWords::reviewInChat.toString() });
    return made;
}

QString ApprovalButtons::kindTitle(const ConversationApprovalOption &option)
{
    // The two exact kinds are tested before the prefix, which would otherwise title both of them
    // plain "Allow".
    if (option.kind == u"allow_once"_s)
        return ConversationWords::allowOnce.toString();
    if (option.kind == u"allow_always"_s)
        return ConversationWords::alwaysAllow.toString();
    if (approvalOptionAllows(option))
        return ConversationWords::allow.toString();
    if (approvalOptionDeclines(option))
        return ConversationWords::deny.toString();
    return ConversationWords::otherAnswer.toString();
}

QString ApprovalButtons::probeName(const QString &agentID)
{
    return u"allow:"_s + agentID;
}

bool ApprovalButtons::wraps() const
{
    return !m_props.style.footer;
}

void ApprovalButtons::answer(const QString &option) const
{
    if (m_props.store)
        m_props.store->sendNow(ConversationOutgoing::answer(m_props.approval.id, option));
}

QAbstractButton *ApprovalButtons::button(const Choice &choice)
{
    // The id is copied into the action because the action outlives the choice, a local of
    // rebuild(). The store and the approval's id are read from m_props at the press.
    const QString option = choice.option.id;
    std::function<void()> action = [this, option] { answer(option); };
    if (choice.kind == Kind::review)
        action = [this] { Q_EMIT openPage(); };
    if (choice.kind == Kind::decline || choice.kind == Kind::other)
        return new ApprovalDenyButton({ .title = choice.title, .style = m_props.style, .action = action }, this);
    const bool filled = choice.kind == Kind::primary || choice.kind == Kind::review;
    if (m_props.style.footer) {
        if (filled)
            return new InkButton({ .title = choice.title, .small = true, .action = action }, this);
        return new OutlineButton({ .title = choice.title, .small = true, .action = action }, this);
    }
    if (m_props.style.relaid)
        return new CardButton(
            { .title = choice.title, .filled = filled, .style = m_props.style, .action = action }, this);
    return new KitButton({ .title = choice.title,
                             .glyph = std::nullopt,
                             .style = filled ? KitButton::Style::ink : KitButton::Style::outline,
                             .size = KitButton::Size::sm,
                             .look = std::nullopt,
                             .wide = false,
                             .action = action },
        this);
}

void ApprovalButtons::rebuild()
{
    // A widget that still has a layout does not take another, so the old one goes first. Deleting
    // a layout leaves its widgets alive, hence the separate deletion of the buttons.
    delete layout();
    qDeleteAll(m_buttons);
    m_buttons.clear();

    const QList<Choice> shown = choices(m_props.approval, m_props.limit, m_props.review);
    bool probed = false;
    for (const Choice &choice : shown) {
        QAbstractButton *made = button(choice);
        // One name for every answer: a person tells them apart by their words.
        KitIdentity::setIdentifier(*made, u"chat-approval-option"_s);
        m_buttons.append(made);
        // The self-checks look for one allow button per agent: the first filled one.
        if (choice.kind == Kind::primary && !probed && m_props.store && CanvasProbe::enabled()) {
            probed = true;
            // The button is not laid out yet, so the probed area comes from its size hint, less
            // the margins KitOutsetItem reports.
            const QRect body = QRect(QPoint(0, 0), made->sizeHint()).marginsRemoved(KitOutsetItem::margins(*made));
            CanvasProbe::probe(made, probeName(m_props.store->source().probeID), body);
        }
    }

    if (wraps()) {
        auto *row = new WrappingRow(spacing, lineSpacing, this);
        for (QAbstractButton *made : std::as_const(m_buttons))
            row->add(made);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    } else {
        // One row at natural sizes: it neither wraps nor shrinks.
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(spacing);
        for (QAbstractButton *made : std::as_const(m_buttons))
            KitOutsetItem::add(*row, made, 0, Qt::AlignVCenter);
        row->addStretch();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // A child created under a parent that is already visible starts hidden, so buttons made by a
    // later setProps() are shown explicitly.
    for (QAbstractButton *made : std::as_const(m_buttons))
        made->show();
    updateGeometry();
}

} // namespace quenby
