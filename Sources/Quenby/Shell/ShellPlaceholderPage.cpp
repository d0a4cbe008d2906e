/*
 * Paints a centred title and line, and ties a model watch to the widget's visibility. Show and
 * hide events, and the destructor, all go through setWatching, which pairs each watch() with one
 * unwatch() by way of m_watching. The painting reads the stored props and the theme afresh each
 * time and keeps no state.
 */
#include "ShellPlaceholderPage.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal placeholderTitleSize = 20;
constexpr qreal placeholderLineSize = 13;
constexpr int placeholderGap = 8;

} // namespace

ShellPlaceholderPage::ShellPlaceholderPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::set(*this, u"shell-page-"_s + m_props.key, m_props.title);
}

// Destruction while still shown must give the watch back here: once this body ends, this class's
// hideEvent can no longer run.
ShellPlaceholderPage::~ShellPlaceholderPage()
{
    setWatching(false);
}

void ShellPlaceholderPage::setWatching(bool watching)
{
    // A repeated show or hide is ignored, so the model's calls stay paired. With no model, or one
    // already destroyed, nothing is called and m_watching stays as it was.
    if (watching == m_watching || !m_props.watches)
        return;
    m_watching = watching;
    PlatformModel &platform = *m_props.watches;
    if (watching) {
        platform.watch();
        if (m_props.inFront)
            platform.setInFront(m_props.inFront);
        return;
    }
    platform.unwatch();
    // Another agent's page may already be in front; only this page's own mark goes.
    if (m_props.inFront && platform.inFront() == m_props.inFront)
        platform.setInFront(std::nullopt);
}

void ShellPlaceholderPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setWatching(true);
}

void ShellPlaceholderPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    setWatching(false);
}

void ShellPlaceholderPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
    const QFont titleFont = WorkspaceFont::font(placeholderTitleSize, QFont::DemiBold);
    const QFont lineFont = WorkspaceFont::font(placeholderLineSize);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int lineHeight = QFontMetrics(lineFont).height();
    // Centres title, gap and line as one block: in a height of 400 with text heights 24 and 16,
    // top is (400 - 24 - 8 - 16) / 2 = 176.
    const int top = (height() - titleHeight - placeholderGap - lineHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(WorkspaceTheme::text());
    painter.drawText(QRect(0, top, width(), titleHeight), Qt::AlignCenter, m_props.title);
    painter.setFont(lineFont);
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(QRect(0, top + titleHeight + placeholderGap, width(), lineHeight), Qt::AlignCenter, m_props.line);
}

} // namespace quenby
