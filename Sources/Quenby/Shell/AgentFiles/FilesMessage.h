#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitButton;

// The Files tab's message block: a glyph, a title, an optional line under it and an optional
// button, centred in all the room it is given. The tab shows it for a workspace that cannot
// be read, and its panes for a list, preview or diff with nothing to draw. It keeps no state
// and asks nothing of its own: the button runs the action it is handed.
class FilesMessage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitGlyph glyph = KitGlyph::folder;
        QString title;
        std::optional<QString> text;
        // No button without a title, even with a glyph for it.
        std::optional<QString> button;
        std::optional<KitGlyph> buttonGlyph;
        std::function<void()> action;
    };

    static constexpr int spacing = 8;
    static constexpr int padding = 20;
    static constexpr qreal glyphSize = 15;
    static constexpr int textWidth = 280;

    explicit FilesMessage(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The parts, for pages and tests; the text and the button are null when left out.
    [[nodiscard]] QWidget *glyphMark() const { return m_glyph; }
    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] QLabel *text() const { return m_text; }
    [[nodiscard]] KitButton *button() const { return m_button; }

private:
    void rebuild();

    Props m_props;
    QWidget *m_glyph = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    KitButton *m_button = nullptr;
};

} // namespace quenby
