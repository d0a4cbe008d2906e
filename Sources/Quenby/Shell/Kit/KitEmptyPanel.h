#pragma once

#include "Presentation/EmptyWords.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitRole.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitButton;

// What a list, pane or panel shows when it has nothing to show: a round glyph, a title, a
// sentence and up to two ways forward, worded by an EmptyWords. The primary button shows only
// when the words name one; the second line is a link-like button when the page gives it an
// action and a quiet remark when it does not. 420 points wide, its texts wrapping within 360,
// never cut off. Neither button is bound to a key.
class KitEmptyPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitGlyph glyph = KitGlyph::file;
        EmptyWords words;
        std::optional<KitGlyph> primaryGlyph;
        KitRole primaryRole = KitRole::primary;
        std::function<void()> primary;
        std::function<void()> second;
    };

    static constexpr int panelWidth = 420;
    static constexpr int textWidth = 360;
    static constexpr int padding = 30;
    static constexpr int spacing = 12;
    static constexpr int tileSide = 52;

    explicit KitEmptyPanel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }

    // The parts, for pages and tests: null when the words leave them out.
    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] QLabel *message() const { return m_message; }
    [[nodiscard]] KitButton *primaryButton() const { return m_primary; }
    // The second line: a button with an action, else a plain label.
    [[nodiscard]] QWidget *secondLine() const { return m_second; }

private:
    Props m_props;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    KitButton *m_primary = nullptr;
    QWidget *m_second = nullptr;
};

// The empty panel in the middle of the whole page area, padded 24, for a page that is empty
// as a whole. It draws no background of its own.
class KitEmptyPage final : public QWidget
{
    Q_OBJECT

public:
    using Props = KitEmptyPanel::Props;

    explicit KitEmptyPage(Props props, QWidget *parent = nullptr);

    [[nodiscard]] KitEmptyPanel *panel() const { return m_panel; }

private:
    KitEmptyPanel *m_panel = nullptr;
};

} // namespace quenby
