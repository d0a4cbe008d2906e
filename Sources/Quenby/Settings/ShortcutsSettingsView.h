#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QGridLayout;

namespace quenby {

class AppState;
class KitBanner;
class KitButton;
class KitSegmented;
class Preferences;
class SettingsKeys;
class SettingsRow;
class ShortcutRecorder;

// The Shortcuts page of the settings: the dictation shortcut with the way to record a new
// one, how the shortcut starts and stops a dictation, and the window's own keys. It keeps
// nothing of its own: it draws from the state owner and the preferences, and holds the
// recorder only while the owner records.
class ShortcutsSettingsView final : public QWidget
{
    Q_OBJECT

public:
    ShortcutsSettingsView(AppState &state, Preferences &preferences, QWidget *parent = nullptr);
    ~ShortcutsSettingsView() override;

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    // One of the window's own keys as the page lists it.
    struct AppKey
    {
        QString label;
        QString keys;
    };
    // The window's keys in order, in this desktop's words ("Ctrl+K").
    [[nodiscard]] static QList<AppKey> appKeys();

    [[nodiscard]] KitButton *recordButton() const { return m_record; }
    [[nodiscard]] SettingsKeys *shortcutKeys() const { return m_keys; }
    [[nodiscard]] KitSegmented *activation() const { return m_activation; }
    // The warning over a key on its own that this display cannot read; null while hidden.
    [[nodiscard]] KitBanner *loneKeyBanner() const;
    // The recorder while the owner records; null otherwise.
    [[nodiscard]] ShortcutRecorder *recorder() const;
    // The columns the window's keys stand in now.
    [[nodiscard]] int keyColumns() const;

private:
    void build();
    void refresh();
    void placeKeys();
    void recordClicked();

    AppState &m_state;
    Preferences &m_preferences;
    bool m_compact = false;
    SettingsRow *m_recordRow = nullptr;
    SettingsKeys *m_keys = nullptr;
    KitButton *m_record = nullptr;
    KitSegmented *m_activation = nullptr;
    QWidget *m_loneKeyArea = nullptr;
    KitBanner *m_loneKey = nullptr;
    QPointer<ShortcutRecorder> m_recorder;
    QGridLayout *m_keyGrid = nullptr;
    QList<QWidget *> m_keyEntries;
};

} // namespace quenby
