#pragma once

#include "Design/AppAppearance.h"
#include "Design/Appearance.h"

#include <QObject>

namespace quenby {

class DesktopPreferences;

// Puts the application's appearance choice into effect: light or dark as chosen, or the
// desktop's colour scheme for "system", followed live. When the appearance in force changes it
// tells the theme (every token resolves against it from then on), rebuilds the palette of
// Qt's standard widgets from the tokens and repaints every window, then says so once.
// A pinned appearance (a render's ScopedAppearance) still outranks it. Main thread only.
class WorkspaceAppearance final : public QObject
{
    Q_OBJECT

public:
    explicit WorkspaceAppearance(DesktopPreferences &desktop, QObject *parent = nullptr);

    // The process's one instance, over DesktopPreferences::shared().
    static WorkspaceAppearance &shared();

    [[nodiscard]] AppAppearance choice() const { return m_choice; }
    void setChoice(AppAppearance choice);

    // The appearance the choice and the desktop come to.
    [[nodiscard]] Appearance appearance() const { return m_appearance; }

    // Applies the appearance in force to the theme, the standard palette and the windows,
    // whether or not it changed (the first time, and after a window was made by hand).
    void apply();

Q_SIGNALS:
    void appearanceChanged(quenby::Appearance appearance);

private:
    [[nodiscard]] Appearance resolve() const;
    void refresh();

    DesktopPreferences &m_desktop;
    AppAppearance m_choice = AppAppearance::light;
    Appearance m_appearance = Appearance::light;
};

} // namespace quenby
