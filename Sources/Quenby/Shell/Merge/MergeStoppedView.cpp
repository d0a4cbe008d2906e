/*
 * Turns an agent's state and a read's failure into one message with at most one way forward, and
 * lays that out as widgets. of() makes the choice as plain props without touching a widget; the
 * caller then adds the two callbacks. The constructor and setProps() both end in build(), which
 * expects a widget without a layout and the member pointers at null, so setProps() clears these
 * first. The buttons look up their callback in m_props when clicked.
 */
#include "Shell/Merge/MergeStoppedView.h"

#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Design/WorkspaceFont.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal stoppedMessageSize = 13;
constexpr qreal stoppedLineSize = 12.5;

} // namespace

// The agent's state outranks the failure: for an ended agent whose read also failed, the ended
// sentence shows and the failure text is not used. An agent that is not listed falls to the last
// branch and gets the failure with "Try again".
MergeStoppedView::Props MergeStoppedView::of(
    const std::optional<PlatformAgent> &agent, const QString &name, const QString &failure, bool starting)
{
    Props made;
    // The first row that fits, for the message and for the offer alike.
    if (agent && agent->state.isEnded()) {
        made.message = name + u" has ended, so its conflicts can't be resolved here. Its last saved files stay in its versions."_s;
        made.color = WorkspaceTheme::Token::secondary;
        made.offer = Offer::nothing;
    } else if (agent && agent->state == PlatformAgentState::starting) {
        made.message = u"Starting "_s + name + u"… Its files are read once it's up."_s;
        made.color = WorkspaceTheme::Token::secondary;
        made.offer = Offer::nothing;
    } else {
        // An empty failure stays an empty message, for which build() adds no widget.
        made.message = failure;
        made.color = WorkspaceTheme::Token::accent;
        if (agent && agent->state.canStart()) {
            made.offer = Offer::start;
            made.startLine = u"Start "_s + name + u" to resolve its conflicts. Its files are read on its own machine."_s;
            made.startTitle = u"Start "_s + name;
        } else {
            made.offer = Offer::tryAgain;
        }
    }
    made.starting = starting;
    return made;
}

MergeStoppedView::MergeStoppedView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"merge-unreadable"_s, m_props.message);
    build();
}

// Equality leaves out the two callbacks, so the new props are stored even when nothing visible
// changed; the existing buttons then call the new callbacks.
void MergeStoppedView::setProps(Props props)
{
    const bool same = props == m_props;
    m_props = std::move(props);
    if (same)
        return;
    KitIdentity::setLabel(*this, m_props.message);
    // A widget takes no second layout, so the old one must go before build(). Deleting it leaves
    // the child widgets alive, which is why they are put away separately.
    delete layout();
    // Put away, not deleted here: a start is asked from the button it replaces.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    // The accessors promise null for what is not offered, and build() sets only the pointers its
    // offer needs.
    m_message = m_startLine = nullptr;
    m_start = nullptr;
    m_tryAgain = nullptr;
    build();
}

void MergeStoppedView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    if (!m_props.message.isEmpty()) {
        m_message = new KitWrapText(
            { .runs = { { m_props.message, WorkspaceFont::font(stoppedMessageSize) } }, .color = m_props.color });
        column->addWidget(m_message);
    }
    switch (m_props.offer) {
    case Offer::nothing:
        break;
    case Offer::start: {
        m_startLine = new KitWrapText({ .runs = { { m_props.startLine, WorkspaceFont::font(stoppedLineSize) } },
            .color = WorkspaceTheme::Token::secondary });
        column->addWidget(m_startLine);
        const QString title = m_props.starting ? u"Starting…"_s : m_props.startTitle;
        m_start = new InkButton({ .title = title, .small = true, .action = [this] {
                                     // Checked at the click, against the props of that moment.
                                     if (m_props.start && !m_props.starting)
                                         m_props.start();
                                 } });
        KitIdentity::set(*m_start, u"merge-start"_s, title);
        m_start->setEnabled(!m_props.starting);
        // The stretch takes the spare width, which keeps the button at the left.
        column->addLayout(KitLayout::Row({ m_start, KitLayout::Stretch {} }).build());
        break;
    }
    case Offer::tryAgain:
        m_tryAgain = new OutlineButton({ .title = u"Try again"_s, .small = true, .action = [this] {
                                            if (m_props.tryAgain)
                                                m_props.tryAgain();
                                        } });
        KitIdentity::set(*m_tryAgain, u"merge-try-again"_s, u"Try again"_s);
        column->addLayout(KitLayout::Row({ m_tryAgain, KitLayout::Stretch {} }).build());
        break;
    }
}

} // namespace quenby
