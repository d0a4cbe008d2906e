#include "Shell/SidebarToggle.h"

#include "Presentation/SidebarRail.h"
#include "AgentWorkspace.h"
#include "Shell/AppShell.h"
#include "Testing/CanvasProbe.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/SidebarPeek.h"

#include <QEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

SidebarToggle::SidebarToggle(AppShell &shell, SidebarPeek *peek, QWidget *parent)
    : QWidget(parent)
    , m_shell(&shell)
    , m_peek(peek)
{
    m_button = new KitIconButton({ .glyph = KitGlyph::sidebar,
                                     .glyphSize = glyphSize,
                                     .size = side,
                                     .color = WorkspaceTheme::Token::secondary,
                                     .label = {},
                                     .action = [this] { click(); } },
        this);
    // The button's focus ring lies in a band outside its square; the toggle keeps the same
    // band, so layouts space the square alone.
    KitOutsetItem::reserve(*this, KitOutsetItem::band(*m_button));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->installEventFilter(this);

    connect(&shell, &AppShell::sidebarCollapsedChanged, this, &SidebarToggle::applyState);
    applyState();
    if (CanvasProbe::enabled())
        CanvasProbe::probe(m_button, probeName.toString(),
            QRect(QPoint(KitOutsetItem::band(*m_button), KitOutsetItem::band(*m_button)), QSize(int(side), int(side))));
}

SidebarToggle::~SidebarToggle() = default;

void SidebarToggle::applyState()
{
    if (!m_shell)
        return;
    const QString label = SidebarRail::toggleLabel(m_shell->sidebarCollapsed());
    KitIconButton::Props props = m_button->props();
    props.label = label;
    m_button->setProps(std::move(props));
    KitIdentity::set(*m_button, u"shell-sidebar-toggle"_s, label);
    m_button->setToolTip(label + u"  "_s + SidebarRail::shortcut);
}

void SidebarToggle::click()
{
    // Toggling can take this toggle away with it (the docked sidebar's pair goes the moment
    // the sidebar folds), so nothing of it is used once the shell has toggled.
    const QPointer<AppShell> shell = m_shell;
    const QPointer<SidebarPeek> peek = m_peek;
    if (!shell)
        return;
    if (!shell->sidebarCollapsed()) {
        shell->toggleSidebar();
        if (peek)
            peek->clicked(true);
        return;
    }
    if (!peek) {
        shell->toggleSidebar();
        return;
    }
    // Closing a pinned panel keeps it from reopening at once under the pointer; expanding an
    // unpinned one needs no quiet time.
    const bool wasPinned = peek->pinned;
    shell->toggleSidebar();
    if (peek)
        peek->clicked(wasPinned);
}

void SidebarToggle::hovered(bool over)
{
    const bool changed = over != m_over;
    m_over = over;
    // Only a collapsed sidebar peeks; the docked one ignores the pointer. Every move over the
    // button is passed on, so a pointer resting on it after a click's quiet time opens the
    // panel as soon as it stirs; a pointer away is told once, so its pending hide is not
    // started over and over.
    if (!m_peek || !m_shell || !m_shell->sidebarCollapsed() || (!over && !changed))
        return;
    m_peek->onButton = over;
    m_peek->settle();
}

bool SidebarToggle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button) {
        if (const std::optional<bool> over = KitHover::over(
                *event, [this](const QPoint &position) { return KitOutsetItem::body(*m_button).contains(position); }))
            hovered(*over);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
