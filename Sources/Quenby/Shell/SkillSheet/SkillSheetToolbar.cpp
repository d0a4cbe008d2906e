/*
 * Shows the sheet's title above a row with the leading view and the mode segments, and keeps that
 * row in step with its props. The constructor builds the widgets once; it and setProps() both end
 * in apply(), which writes the title, rebuilds the segment list, fixes the control's size and
 * shows or hides the row. The chosen mode is not stored here: the segments read and write it
 * through the binding in m_props.
 */
#include "Shell/SkillSheet/SkillSheetToolbar.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitText.h"
#include "Shell/SkillSheet/SkillBrowserWords.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

SkillSheetToolbar::SkillSheetToolbar(Props props, QWidget *leading, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_leading(leading)
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"skill-sheet-toolbar"_s);
    m_title = KitText::label(QString(), WorkspaceFont::font(18, QFont::DemiBold), &WorkspaceTheme::ink);
    m_title->setTextFormat(Qt::PlainText);
    // Both callbacks look up m_props when they run, so a binding replaced by setProps() is used
    // without setting the selection again. The mode travels as an int, matching the value given to
    // each segment in apply().
    m_segments = new KitSegmented({ .segments = {},
        .selection = { .get = [this] { return QVariant(int(m_props.mode.value())); },
            .set = [this](const QVariant &value) { m_props.mode.write(AddSkillSheetMode(value.toInt())); } } });
    m_segments->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*m_segments, u"skill-sheet-modes"_s);

    m_modeRow = new QWidget;
    // The leading view takes the spare width; without one, a stretch does, so the segments stand
    // at the right either way.
    if (m_leading)
        Row({ Aligned { m_leading, Qt::AlignVCenter, 1 }, Aligned { m_segments, Qt::AlignVCenter } }, 12)
            .attachTo(m_modeRow);
    else
        Row({ Stretch {}, Aligned { m_segments, Qt::AlignVCenter } }, 12).attachTo(m_modeRow);

    Column({ m_title, m_modeRow }, 12, QMargins(20, 18, 20, 14)).attachTo(this);
    apply();
}

void SkillSheetToolbar::setProps(Props props)
{
    m_props = std::move(props);
    apply();
}

void SkillSheetToolbar::apply()
{
    m_title->setText(m_props.title);
    // No shelf count means no number on the segment, while a count of 0 is still passed on as 0.
    const std::optional<int> count = m_props.shelfCount ? std::optional<int>(int(*m_props.shelfCount)) : std::nullopt;
    const auto segment = [](AddSkillSheetMode mode, QString title, std::optional<int> number) {
        KitSegmented::Segment made;
        made.value = int(mode);
        made.title = std::move(title);
        made.count = number;
        return made;
    };
    const QList<KitSegmented::Segment> segments {
        segment(AddSkillSheetMode::recommended, SkillBrowserWords::recommended(), count),
        segment(AddSkillSheetMode::all, SkillBrowserWords::all(), std::nullopt),
        segment(AddSkillSheetMode::write, SkillBrowserWords::write(), std::nullopt),
        segment(AddSkillSheetMode::upload, SkillBrowserWords::upload(), std::nullopt),
    };
    // Starting from the control's current props keeps the selection callbacks set in the
    // constructor; fresh props would lose them.
    KitSegmented::Props next = m_segments->props();
    next.segments = segments;
    m_segments->setProps(std::move(next));
    m_segments->refresh();
    // The segments share the control's width equally, so its natural width gives every
    // segment the room of the widest: no title is ever cut.
    int widest = 0;
    int height = 0;
    for (qsizetype index = 0; index < m_segments->count(); ++index) {
        const QSize hint = m_segments->button(index)->sizeHint();
        widest = std::max(widest, hint.width());
        height = std::max(height, hint.height());
    }
    const int shown = int(m_segments->count());
    // Four segments whose widest hint is 90 need 360, plus three gaps and the padding on both
    // sides. The size is fixed, so it has to be worked out again whenever the titles or the count
    // change.
    m_segments->setFixedSize(widest * shown + KitSegmented::spacing * (shown - 1) + 2 * KitSegmented::padding,
        std::max(height + 2 * KitSegmented::padding, m_segments->sizeHint().height()));
    m_modeRow->setVisible(!m_props.editing);
}

} // namespace quenby
