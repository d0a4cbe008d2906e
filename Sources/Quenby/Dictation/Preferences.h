#pragma once

#include "Design/AppAppearance.h"
#include "Dictation/ActivationMode.h"
#include "Dictation/Shortcut.h"

#include <QObject>

#include <memory>

namespace quenby {

class DefaultsStore;

// The person's dictation and appearance preferences. Read once from the store when made;
// every change is written back at once. Made without a store (renders, checks) it reads
// nothing, writes nothing and starts from the defaults. Main thread only; each signal fires
// only when its value really changes.
class Preferences final : public QObject
{
    Q_OBJECT

public:
    explicit Preferences(std::shared_ptr<DefaultsStore> defaults = nullptr, QObject *parent = nullptr);
    ~Preferences() override;

    [[nodiscard]] DefaultsStore *defaults() const { return m_defaults.get(); }

    [[nodiscard]] bool dictationEnabled() const { return m_dictationEnabled; }
    void setDictationEnabled(bool enabled);
    [[nodiscard]] const Shortcut &shortcut() const { return m_shortcut; }
    void setShortcut(const Shortcut &shortcut);
    [[nodiscard]] ActivationMode activation() const { return m_activation; }
    void setActivation(ActivationMode activation);
    [[nodiscard]] bool autoPaste() const { return m_autoPaste; }
    void setAutoPaste(bool autoPaste);
    [[nodiscard]] AppAppearance appearance() const { return m_appearance; }
    void setAppearance(AppAppearance appearance);

    // The stored word of an appearance ("Light") and the reading of one; the lower-case words
    // earlier builds stored read too.
    [[nodiscard]] static QString storedAppearance(AppAppearance appearance);
    [[nodiscard]] static AppAppearance readAppearance(const QString &stored);

Q_SIGNALS:
    void dictationEnabledChanged(bool enabled);
    void shortcutChanged(const quenby::Shortcut &shortcut);
    void activationChanged(quenby::ActivationMode activation);
    void autoPasteChanged(bool autoPaste);
    void appearanceChanged(quenby::AppAppearance appearance);

private:
    void write(const QString &key, const class JSONValue &value);

    std::shared_ptr<DefaultsStore> m_defaults;
    bool m_dictationEnabled = true;
    Shortcut m_shortcut = Shortcut::fallback();
    ActivationMode m_activation = ActivationMode::toggle;
    bool m_autoPaste = true;
    AppAppearance m_appearance = AppAppearance::light;
};

} // namespace quenby
