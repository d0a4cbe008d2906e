/*
 * Overrides the theme's appearance on construction and restores the earlier override on
 * destruction, swapping the application palette along with it when widgets are in use. Nested
 * scopes must end in reverse order, since each puts back what it found.
 */
#include "ScopedAppearance.h"

#include "WorkspaceTheme.h"

#include <QApplication>
#include <QPalette>

namespace quenby {

namespace {

bool scopedAppearanceHasWidgets()
{
    // A plain QGuiApplication or QCoreApplication, or none at all, fails this cast.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

ScopedAppearance::ScopedAppearance(Appearance appearance)
    : m_previous(WorkspaceTheme::appearanceOverride())
{
    WorkspaceTheme::setAppearanceOverride(appearance);
    if (scopedAppearanceHasWidgets()) {
        m_previousPalette = std::make_unique<QPalette>(QApplication::palette());
        QApplication::setPalette(WorkspaceTheme::standardPalette(appearance));
    }
}

ScopedAppearance::~ScopedAppearance()
{
    WorkspaceTheme::setAppearanceOverride(m_previous);
    if (m_previousPalette && scopedAppearanceHasWidgets())
        QApplication::setPalette(*m_previousPalette);
}

} // namespace quenby
