#pragma once

#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitGlyph.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace quenby {

// The in-place name editor that takes a sidebar row's place: a plain one-line field in a
// bordered, ringed box 32 points high. It takes the keyboard focus as soon as it is shown
// and reports to the page: Return (`onCommit`), Escape (`onCancel`) and the focus moving
// elsewhere (`onLeave`, once per loss). It writes every keystroke to `text` and neither trims
// nor rejects what was typed: the page decides what an empty or unchanged name means.
class KitNavField final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<QString> text;
        std::optional<KitGlyph> glyph;
        QString placeholder;
        std::function<void()> onCommit;
        std::function<void()> onCancel;
        std::function<void()> onLeave;
    };

    static constexpr int fieldHeight = 32;
    static constexpr int sidePadding = 8;
    static constexpr int radius = 10;
    static constexpr int ringBand = 3;

    explicit KitNavField(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] QLineEdit *editor() const { return m_editor; }
    // Whether the field holds the keyboard focus.
    [[nodiscard]] bool focused() const { return m_focused; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setFocused(bool focused);

    Props m_props;
    QLineEdit *m_editor = nullptr;
    bool m_focused = false;
};

} // namespace quenby
