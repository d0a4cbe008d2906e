/*
 * Sets two side panes next to each other, with an optional row of further buttons beneath, and
 * reports clicks through the callbacks in m_props. setProps() compares new data with old: a change
 * to what is displayed discards the children and runs build() again, while a change to the flag or
 * the callbacks reaches the existing widgets through applyWorking() or m_props. The bottom row and
 * its buttons are null unless PlatformMergeWords::choices() offers them, so code that uses them
 * has to check.
 */
#include "Shell/Merge/MergeFacingView.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Merge/MergeSidePane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

bool facingOffers(const QList<PlatformResolution> &choices, PlatformResolution::Case choice)
{
    return std::any_of(choices.cbegin(), choices.cend(), [choice](PlatformResolution each) { return each.value() == choice; });
}

// An open conflict marks neither side, and neither does one settled by another choice, such as an
// edited file.
bool facingChosen(const PlatformConflict &conflict, PlatformResolution::Case side)
{
    return conflict.resolved && conflict.resolved->value() == side;
}

} // namespace

MergeFacingView::MergeFacingView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setObjectName(u"merge-facing"_s);
    build();
}

// The conflict's kind is tested first, so a branch conflict gets the same help in any merge. For
// the rest, each merge kind other than move falls through to the wording about the agent's
// machine.
QString MergeFacingView::asIsHelp(const PlatformConflict::Kind &kind, const PlatformMerge::Kind &in)
{
    if (kind == PlatformConflict::Kind::branch)
        return u"Leaves both branches as they are, for you to merge in git when you choose"_s;
    if (in == PlatformMerge::Kind::move)
        return u"The file as it is now in your folder, once its conflict markers are gone"_s;
    return u"The file as it is now on the agent’s machine, once its conflict markers are gone"_s;
}

void MergeFacingView::setProps(Props props)
{
    // The callbacks are left out because std::function values cannot be compared; the button
    // closures read them from m_props, so new ones take effect without a rebuild. The comparison
    // has to come before the move below, which empties `props`.
    const bool same = props.sides == m_props.sides && props.conflict == m_props.conflict
        && props.panes == m_props.panes && props.mergeKind == m_props.mergeKind;
    m_props = std::move(props);
    if (!same) {
        // A widget holds one layout at a time, so the old one must go before build() installs
        // another. Deleting it leaves the child widgets alive, which is why they are handled
        // separately.
        delete layout();
        // Put away, not deleted here: the change may come from a click of one of them.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // deleteLater() waits for the event loop; hiding at once keeps the old panes from
            // showing among the new ones until then.
            child->hide();
            child->deleteLater();
        }
        m_ours = m_theirs = nullptr;
        // build() assigns these only when the choice is offered, so without the reset they would
        // point at widgets awaiting deletion.
        m_bottom = nullptr;
        m_edit = m_asIs = nullptr;
        build();
        return;
    }
    applyWorking();
}

void MergeFacingView::build()
{
    // A missing base and a base without text both give the panes no base.
    const std::optional<QString> base = m_props.sides.base ? m_props.sides.base->text : std::nullopt;
    // Makes one click handler per choice. The handler looks up `take` when clicked, so it follows
    // later setProps() calls and does nothing if no callback is set.
    const auto taking = [this](PlatformResolution::Case choice) {
        return [this, choice] {
            if (m_props.take)
                m_props.take(choice);
        };
    };
    m_ours = new MergeSidePane({ .title = m_props.panes.ours,
        .side = m_props.sides.ours,
        .base = base,
        .button = m_props.panes.keep,
        .chosen = facingChosen(m_props.conflict, PlatformResolution::ours),
        .working = m_props.working,
        .action = taking(PlatformResolution::ours) });
    KitIdentity::set(*m_ours, u"merge-pane-ours"_s, m_props.panes.ours);
    KitIdentity::set(*m_ours->button(), u"merge-keep"_s, m_props.panes.keep);
    m_theirs = new MergeSidePane({ .title = m_props.panes.theirs,
        .side = m_props.sides.theirs,
        .base = base,
        .button = m_props.panes.take,
        .chosen = facingChosen(m_props.conflict, PlatformResolution::theirs),
        .working = m_props.working,
        .action = taking(PlatformResolution::theirs) });
    KitIdentity::set(*m_theirs, u"merge-pane-theirs"_s, m_props.panes.theirs);
    KitIdentity::set(*m_theirs->button(), u"merge-take"_s, m_props.panes.take);

    // Both boxes as tall as the taller one wants, so the two side buttons line up.
    const auto lineUp = [this] {
        // With wanted heights of 120 and 200, both panes get 200. If the taller one later wants
        // 90, both drop to 120.
        const int tallest = std::max(m_ours->wantedHeight(), m_theirs->wantedHeight());
        m_ours->setShortestBox(tallest);
        m_theirs->setShortestBox(tallest);
    };
    connect(m_ours, &MergeSidePane::wantedHeightChanged, this, lineUp);
    connect(m_theirs, &MergeSidePane::wantedHeightChanged, this, lineUp);
    // The signals cover later changes; this call sets the starting heights.
    lineUp();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    auto *panes = new QHBoxLayout();
    panes->setSpacing(paneGap);
    // Equal stretch shares the width evenly, and top alignment keeps a pane from being stretched
    // vertically.
    panes->addWidget(m_ours, 1, Qt::AlignTop);
    panes->addWidget(m_theirs, 1, Qt::AlignTop);
    column->addLayout(panes);

    const QList<PlatformResolution> choices = PlatformMergeWords::choices(m_props.sides);
    const bool edits = facingOffers(choices, PlatformResolution::edited);
    const bool asIs = facingOffers(choices, PlatformResolution::asIs);
    if (edits || asIs) {
        m_bottom = new QWidget();
        m_bottom->setObjectName(u"merge-choices"_s);
        QList<QWidget *> buttons;
        if (edits) {
            // The current file's text as it was when the view was drawn: markers included.
            const QString current
                = m_props.sides.current && m_props.sides.current->text ? *m_props.sides.current->text : QString();
            // When there is no current text, the callback receives an empty string.
            m_edit = new OutlineButton({ .title = u"Edit the merged file"_s, .small = true, .action = [this, current] {
                                            if (m_props.edit)
                                                m_props.edit(current);
                                        } });
            KitIdentity::set(*m_edit, u"merge-edit"_s, u"Edit the merged file"_s);
            buttons.append(m_edit);
        }
        if (asIs) {
            const QString title = PlatformMergeWords::asIs(m_props.conflict.kind, m_props.mergeKind);
            m_asIs = new OutlineButton({ .title = title, .small = true, .action = taking(PlatformResolution::asIs) });
            KitIdentity::set(*m_asIs, u"merge-as-is"_s, title);
            m_asIs->setToolTip(PlainTooltip::of(asIsHelp(m_props.conflict.kind, m_props.mergeKind)));
            buttons.append(m_asIs);
        }
        // Through the kit's layout, so each button's ring band does not shift it off the panes'
        // edge.
        using namespace KitLayout;
        // The enclosing condition guarantees at least one button, so at(0) is valid in both
        // branches.
        Box row = buttons.size() == 2 ? Row({ buttons.at(0), buttons.at(1), Stretch {} }, rowGap)
                                      : Row({ buttons.at(0), Stretch {} }, rowGap);
        row.attachTo(m_bottom);
        column->addWidget(m_bottom);
    }
    applyWorking();
}

void MergeFacingView::applyWorking()
{
    // Each pane gets its own props back with the flag replaced, so its title, text and action stay
    // as build() set them.
    for (MergeSidePane *pane : { m_ours, m_theirs }) {
        MergeSidePane::Props props = pane->props();
        props.working = m_props.working;
        pane->setProps(std::move(props));
    }
    // Disabling the row disables the buttons inside it too.
    if (m_bottom)
        m_bottom->setEnabled(!m_props.working);
}

} // namespace quenby
