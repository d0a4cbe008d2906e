#pragma once

#include <QWidget>

#include <functional>

namespace quenby {

class KitButton;
class KitWrapText;

// The strip at the top centre of a board in connecting mode: "Connecting agents" and how to
// draw and remove lines, as one paragraph that wraps on a narrow board, and "Done", which
// leaves the mode.
class LinesBanner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int above = 14;
    // The room kept between the banner and the cards below it.
    static constexpr int clearance = 14;
    static constexpr qreal radius = 12;
    // The least room beside what it keeps clear of in which it stands there, wrapped.
    static constexpr int leastBeside = 300;

    explicit LinesBanner(std::function<void()> done, QWidget *parent = nullptr);
    ~LinesBanner() override;

    // Sets the banner's frame for a board `width` points wide: centred, `above` points from the
    // top, as wide as its words need and no wider than the board less its margins. Where that
    // would cover `clear` (what floats at the board's top-left, its Add), it stands just beside
    // it, wrapping to the room there, or under it on a board too narrow for both.
    void place(int width, const QRect &clear = {});

    [[nodiscard]] KitButton &done() const { return *m_done; }
    [[nodiscard]] KitWrapText &words() const { return *m_words; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KitWrapText *m_words = nullptr;
    KitButton *m_done = nullptr;
    std::function<void()> m_action;
};

} // namespace quenby
