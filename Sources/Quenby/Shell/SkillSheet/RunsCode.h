#pragma once

#include <QWidget>

namespace quenby {

// The mark of a skill file, or a whole skill, that runs as code on the agent's machine: the
// words "▷ Runs code" in the warning colour, at their natural size so a narrow row never
// cuts or wraps them. Read out as its words.
class RunsCode final : public QWidget
{
    Q_OBJECT

public:
    explicit RunsCode(QWidget *parent = nullptr);

    [[nodiscard]] static QString words();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
