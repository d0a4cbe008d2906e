#pragma once

#include <QWidget>

namespace quenby {

class WrapLayout;

// A row of small pieces (the runtime tags of the ready panel) that wraps onto further lines
// like words: `spacing` apart on a line, lines `lineSpacing` apart, each piece at its own
// size and at the top of its line. A piece wider than the row keeps a line of its own.
class WrapRow final : public QWidget
{
    Q_OBJECT

public:
    WrapRow(int spacing, int lineSpacing, QWidget *parent = nullptr);

    // Appends `piece` after the others; the row owns it.
    void add(QWidget *piece);
    [[nodiscard]] WrapLayout *wrap() const { return m_wrap; }

private:
    WrapLayout *m_wrap = nullptr;
};

} // namespace quenby
