#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class KitFade;

// The "•••" button at the head of a card: the `more` glyph in a 26 by 26 circle. It opens
// nothing itself: the caller opens its menu in `action` and sets `on` while the menu shows,
// which keeps the circle pressed and the dots in `ink`. `label` is its tooltip and spoken
// name. A keyboard focus ring lies 3 points outside the circle: add it to layouts through
// KitOutsetItem (or KitLayout).
class KitKebab final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        bool on = false;
        QString label;
        std::function<void()> action;
        // A tooltip other than the label (what the entries would do), shown as plain text.
        std::optional<QString> tooltip;
    };

    static constexpr int side = 26;
    static constexpr qreal glyphSize = 15;

    explicit KitKebab(Props props, QWidget *parent = nullptr);
    ~KitKebab() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] bool hovering() const;

    // The circle's fill and the dots' colour in the present state, settled.
    [[nodiscard]] QColor background() const;
    [[nodiscard]] QColor dots() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    Props m_props;
    std::unique_ptr<KitFade> m_hover;
};

} // namespace quenby
