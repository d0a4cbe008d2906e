#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

// The heading of one adding step: a 22-point mark, then the title in semibold ink. A done
// step's mark is a filled check (whatever its number), a numbered one a hairline ring with the
// number; a step with neither has no mark and no room kept for one. The mark only decorates:
// the heading reads as its title, then "done" when done.
class StepTitle final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<int> number;
        QString title;
        bool done = false;
    };

    static constexpr int markSize = 22;
    static constexpr int spacing = 10;
    static constexpr int checkSize = 11;

    explicit StepTitle(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool hasMark() const { return m_props.done || m_props.number.has_value(); }
    // Where the title starts.
    [[nodiscard]] int titleX() const { return hasMark() ? markSize + spacing : 0; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
