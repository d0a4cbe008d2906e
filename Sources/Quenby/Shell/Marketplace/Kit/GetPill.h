#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace quenby {

// A catalog card's get control: a dark capsule "Get" that runs `action`, reading "Getting…"
// and taking no presses while an add runs; once the item is added, a tick and the caller's
// words in the success colour, which are no button at all (clicks go to the card, and
// assistive technology reads them as text). Added wins over working.
class GetPill final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        bool added = false;
        QString addedWords;
        bool working = false;
        std::function<void()> action;
    };

    static constexpr int capsuleHeight = 28;
    static constexpr int sidePadding = 14;
    static constexpr qreal glyphSize = 12;
    static constexpr qreal glyphGap = 5;

    explicit GetPill(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // What it reads: the added words, "Get" or "Getting…".
    [[nodiscard]] QString words() const;
    // Whether it works as a button now (not added).
    [[nodiscard]] bool isButton() const { return !m_props.added; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
    [[nodiscard]] QFont wordsFont() const;

    Props m_props;
    // A ring shows only for focus that came from the keyboard.
    bool m_keyFocus = false;
};

} // namespace quenby
