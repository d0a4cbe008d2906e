#pragma once

#include <QAbstractButton>

namespace quenby {

// The face of the add menu's button on the skills and connections pages: a plus, the title on
// one line and a down chevron on a glowing capsule. It shows its own hover, keyboard-focus and
// disabled looks but never the pressed one (the menu opening is the answer to a press), and
// keeps its natural size so the title is never cut.
class LibraryAddLabel final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
    };

    static constexpr int spacing = 7;

    explicit LibraryAddLabel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
