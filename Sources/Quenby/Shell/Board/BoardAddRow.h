#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class KitFade;

// One clickable row of a board's add panel: a 20-point leading piece, the title on one line
// and a note kept whole at the end, 30 points high with the hover wash in a rounded rectangle.
// With `on` set it is the panel's switch row instead: the switch takes the note's place, the
// row has no hover wash, and while on it is drawn in the accent on the selected fill and
// reads as selected.
class BoardAddRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        // Always 20 by 20; the row owns it.
        QWidget *leading = nullptr;
        std::optional<QString> note;
        std::function<void()> action;
        std::optional<bool> on;
    };

    static constexpr int rowHeight = 30;
    static constexpr int padding = 8;
    static constexpr int spacing = 9;
    static constexpr int leadingSide = 20;
    static constexpr qreal radius = 8;
    static constexpr qreal switchWidth = 26;
    static constexpr qreal switchHeight = 15;

    explicit BoardAddRow(Props props, QWidget *parent = nullptr);
    ~BoardAddRow() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] bool hovering() const;
    // Forces the hover look (renders and tests).
    void setHovering(bool hovering);
    // The colour the title is drawn in now.
    [[nodiscard]] QColor titleColor() const;
    // The fill behind the row now; transparent when none.
    [[nodiscard]] QColor fill() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] bool switchRow() const { return m_props.on.has_value(); }
    [[nodiscard]] qreal noteWidth() const;

    Props m_props;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
