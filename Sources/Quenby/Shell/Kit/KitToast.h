#pragma once

#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitLook.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QShortcut;

namespace quenby {

class BlurredShadow;
class KitWrapText;

// A floating notice: an optional glyph, the words and an optional undo button, on the overlay
// fill with the pop shadow under it. With an undo title, Ctrl+Z anywhere in the toast's window
// runs the undo (a focused text field keeps Ctrl+Z for its own undo). To assistive technology
// the toast is an alert named with its announcement, which a screen reader speaks as the toast
// appears. It never hides itself or keeps time: the page that shows it decides when it goes.
//
// The shadow is drawn in a band around the toast's frame (KitOutsetItem): layouts place the
// frame, the widget is larger by the band on every side.
//
// Its words wrap, and its height is always the one its width needs, never wider than its
// maximum width allows: its size hint is taken at the width it will really get (its words'
// one-line width or its maximum, the smaller), so a parent that sizes it by its hint alone
// still shows every line.
class KitToast final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shadowBand = 26;

    struct Props
    {
        QString text;
        std::optional<KitGlyph> glyph;
        // The undo button's title; no button and no shortcut without one.
        std::optional<QString> undo;
        std::function<void()> action;
        // Forces the undo button's look (hover, pressed, focus) for renders.
        std::optional<KitLook> look;
    };

    explicit KitToast(Props props, QWidget *parent = nullptr);
    ~KitToast() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // What the toast says to assistive technology: the words alone, or with an undo title
    // "<words> Ctrl+Z to <title in lower case>.".
    [[nodiscard]] static QString announcement(const QString &text, const std::optional<QString> &undo);
    [[nodiscard]] QString announcement() const;
    // The undo button's tooltip: "<title> (Ctrl+Z)".
    [[nodiscard]] static QString undoTooltip(const QString &undo);

    // The undo button, or null while the toast has no undo title.
    [[nodiscard]] QAbstractButton *undoButton() const;
    // Whether the pointer is over the undo button (false when the toast is first made).
    [[nodiscard]] bool hovering() const { return m_hovering; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHovering(bool hovering);
    void runUndo();
    // Around the words and the button: the band, the sides and ends, and the glyph's room.
    [[nodiscard]] QMargins inner() const;
    // The room the words get beside the undo button in a toast `width` wide.
    [[nodiscard]] int wordsWidth(int width) const;
    // Puts the words and the button in place for the present size.
    void place();

    Props m_props;
    bool m_hovering = false;
    KitWrapText *m_words = nullptr;
    QAbstractButton *m_undo = nullptr;
    QShortcut *m_shortcut = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
