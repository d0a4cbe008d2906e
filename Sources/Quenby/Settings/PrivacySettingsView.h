#pragma once

#include "Shell/Kit/KitBanner.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace quenby {

class AppState;
class KitBadge;
class KitButton;

// The Privacy page of the settings: whether the desktop lets dictation record and paste (on
// Linux nothing withholds either, so the rows only report), the latest transcript kept in
// memory with the way to clear it, and what happens to the audio. It keeps nothing of its
// own; shown, and each time the application becomes active again, it has the owner read the
// system's state afresh.
class PrivacySettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit PrivacySettingsView(AppState &state, QWidget *parent = nullptr);
    ~PrivacySettingsView() override;

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    [[nodiscard]] KitBadge *microphoneBadge() const { return m_microphone; }
    [[nodiscard]] KitBadge *accessibilityBadge() const { return m_accessibility; }
    [[nodiscard]] KitButton *clearButton() const { return m_clear; }
    [[nodiscard]] KitButton *refreshButton() const { return m_refresh; }
    // Under the Accessibility row: what this display lacks and what still works; hidden while
    // Accessibility is allowed.
    [[nodiscard]] KitBanner *lackingBanner() const { return m_lacking; }

    // The banner for a display whose Accessibility is `granted`, lacking `lacking` (the
    // dictation owner's names of the missing parts; empty while not told, which names XTEST
    // and XInput 2, as the tour does); none while granted.
    [[nodiscard]] static std::optional<KitBanner::Props> lacking(bool granted, const QStringList &lacking);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();

    AppState &m_state;
    bool m_compact = false;
    KitBadge *m_microphone = nullptr;
    KitBadge *m_accessibility = nullptr;
    KitButton *m_clear = nullptr;
    KitButton *m_refresh = nullptr;
    QWidget *m_lackingHolder = nullptr;
    KitBanner *m_lacking = nullptr;
};

} // namespace quenby
