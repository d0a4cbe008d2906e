#pragma once

#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitLook.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;

namespace quenby {

class KitFieldLabel;
class KitFieldNote;
class KitInputFrame;

// The kit's one-line text field: an optional label line, the 36-point input frame holding an
// optional leading glyph and the entry, and the hint or error line under it, 6 points apart.
// The entry writes the bound text on every edit and shows what the binding then holds.
//
// A secret field masks its value until the person asks to see it with the Show control beside
// it. It is one entry whose echo flips, so the value and the cursor stay put across the
// switch, and every edit goes through `SecretValue::binding`: a value pasted with line breaks
// is stored, and shown, without them.
//
// The focus ring lies outside the frame: the field reserves the frame's band around itself
// and joins layouts through `KitOutsetItem` (the kit's layout builder does that).
class KitField final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // No label line when empty.
        QString label;
        KitBinding<QString> text;
        QString placeholder;
        std::optional<KitGlyph> glyph;
        // Geist Mono, for identifiers and keys.
        bool mono = false;
        std::optional<QString> hint;
        // Shown in the hint's place; turns the frame's border to the error colour.
        std::optional<QString> error;
        bool disabled = false;
        // Only `focus` counts: the field is drawn focused.
        std::optional<KitLook> look;
        // Takes the keyboard focus on the turn after it is first shown.
        bool autofocus = false;
        // The label carries the word "Optional".
        bool optional = false;
        bool secure = false;
        // A secret that is never shown: no Show control, so it stays masked, and a masked entry
        // gives nothing to copy, cut or drag.
        bool masked = false;
        // The Show control is the eye alone, without its word.
        bool eyeOnly = false;
        // Run on Return in the entry; without it Return does what the surroundings do.
        std::function<void()> onSubmit;
    };

    static constexpr qreal frameHeight = 36;
    static constexpr int rowSpacing = 6;

    explicit KitField(Props props, QWidget *parent = nullptr);
    ~KitField() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Shows the bound text anew after it changed elsewhere.
    Q_INVOKABLE void refresh();

    // Whether a secret is shown in clear: false whenever a field is made. Forcible for
    // renders.
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);
    // Whether the frame is drawn focused: the entry has the keyboard focus, or the look says so.
    [[nodiscard]] bool focused() const;

    [[nodiscard]] QLineEdit *editor() const { return m_editor; }
    [[nodiscard]] KitInputFrame *frame() const { return m_frame; }
    [[nodiscard]] KitFieldLabel *labelLine() const { return m_label; }
    [[nodiscard]] KitFieldNote *note() const { return m_note; }
    // The Show and Hide control of a secret field; null for any other.
    [[nodiscard]] QAbstractButton *revealButton() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class Reveal;

    [[nodiscard]] KitBinding<QString> entryBinding() const;
    void edited(const QString &text);
    void display(const QString &text, int cursor);
    void applyEntryLook();
    void applyFrame();

    Props m_props;
    bool m_shown = false;
    bool m_autofocusDone = false;
    KitFieldLabel *m_label = nullptr;
    KitInputFrame *m_frame = nullptr;
    QLineEdit *m_editor = nullptr;
    Reveal *m_reveal = nullptr;
    KitFieldNote *m_note = nullptr;
};

} // namespace quenby
