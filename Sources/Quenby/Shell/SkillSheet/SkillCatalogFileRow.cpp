/*
 * Lays out one file as a button whose look follows the model and not the click. A press runs the
 * callback and leaves the highlight alone; the owner later calls setShown(), which updates the
 * stored flag, the checked state and the painted background together.
 */
#include "Shell/SkillSheet/SkillCatalogFileRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/SkillCatalog.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/SkillSheet/RunsCodeGlyph.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

SkillCatalogFileRow::SkillCatalogFileRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"skill-catalog-file"_s);
    // Checkable so that the checked state can mirror m_props.shown.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QLabel *path = KitText::label(m_props.file.path, WorkspaceFont::mono(11.5), &WorkspaceTheme::ink);
    path->setWordWrap(true);
    // The labels cover most of the button, so presses have to pass through them to reach it.
    path->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An ignored width hint lets a long path wrap in the room it is given and not widen the row.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QLabel *size
        = KitText::label(SkillCatalog::sizeWords(m_props.file.size), WorkspaceFont::font(11), &WorkspaceTheme::text3);
    size->setAttribute(Qt::WA_TransparentForMouseEvents);
    size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_props.file.runsCode()) {
        auto *mark = new RunsCodeGlyph;
        m_mark = mark;
        Row({ Aligned { path, Qt::AlignTop, 1 }, Aligned { mark, Qt::AlignTop }, Aligned { size, Qt::AlignTop } }, 6,
            QMargins(6, 4, 6, 4))
            .attachTo(this);
    } else {
        Row({ Aligned { path, Qt::AlignTop, 1 }, Aligned { size, Qt::AlignTop } }, 6, QMargins(6, 4, 6, 4))
            .attachTo(this);
    }
    // The button has no text of its own for a screen reader to read.
    setAccessibleName(m_props.file.path);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Qt has already toggled the check by the time clicked() arrives, so a press on the shown
        // row would uncheck it. This puts the state back before the callback runs.
        setChecked(m_props.shown);
        if (m_props.press)
            m_props.press();
    });
    setChecked(m_props.shown);
}

void SkillCatalogFileRow::setShown(bool shown)
{
    if (m_props.shown == shown)
        return;
    m_props.shown = shown;
    setChecked(shown);
    update();
}

QSize SkillCatalogFileRow::sizeHint() const
{
    // Follows the layout; 250 by 24 stands in when there is none.
    return layout() ? layout()->totalSizeHint() : QSize(250, 24);
}

void SkillCatalogFileRow::paintEvent(QPaintEvent *)
{
    // The labels paint themselves, so a row that is not shown has nothing to draw here.
    if (!m_props.shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(QRectF(rect()), radius), WorkspaceTheme::selected());
}

} // namespace quenby
