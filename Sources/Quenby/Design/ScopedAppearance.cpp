#include "Design/ScopedAppearance.h"

#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QPalette>

namespace quenby {

namespace {

bool scopedAppearanceHasWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Qt tells existing widgets of a new application palette through posted events; a render
// draws before any event loop runs, so they are delivered here.
void scopedAppearanceSetPalette(const QPalette &palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

} // namespace

ScopedAppearance::ScopedAppearance(Appearance appearance)
    : m_previous(WorkspaceTheme::appearanceOverride())
{
    WorkspaceTheme::setAppearanceOverride(appearance);
    if (scopedAppearanceHasWidgets()) {
        m_previousPalette = std::make_unique<QPalette>(QApplication::palette());
        scopedAppearanceSetPalette(WorkspaceTheme::standardPalette(appearance));
    }
}

ScopedAppearance::~ScopedAppearance()
{
    WorkspaceTheme::setAppearanceOverride(m_previous);
    if (m_previousPalette && scopedAppearanceHasWidgets())
        scopedAppearanceSetPalette(*m_previousPalette);
}

} // namespace quenby
