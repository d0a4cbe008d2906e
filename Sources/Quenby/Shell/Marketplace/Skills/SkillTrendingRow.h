#pragma once

#include "Library/DirectorySkill.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

class MarketTile;

// One entry of the storefront's trending list: its rank, the skill's tile, its name over its
// description (else its repository), its installs and, when the directory reports one, the
// weekly change, over a rule along its bottom. The whole row takes the tap. The texts are
// painted (each cut to its place on one line); the tile is the only child.
class SkillTrendingRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        DirectorySkill skill;
        int rank = 1;
        std::function<void()> open;
    };

    static constexpr int spacing = 14;
    static constexpr int padding = 12;
    static constexpr int rankWidth = 18;
    static constexpr int tileSize = 34;
    static constexpr int lineSpacing = 3;
    static constexpr int changeWidth = 52;

    // "+25%" for 0.254, "0%" for -0.004, "-13%" for -0.125; none when the change, in whole
    // percent, is not a finite number a 64-bit count can hold.
    [[nodiscard]] static std::optional<QString> weeklyText(double weekly);

    explicit SkillTrendingRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // What the row shows, for checks.
    [[nodiscard]] QString secondLine() const;
    [[nodiscard]] QString installsText() const;
    [[nodiscard]] std::optional<QString> changeText() const;
    // Whether the change reads in the "ok" colour (0 or more).
    [[nodiscard]] bool changeUp() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    Props m_props;
    MarketTile *m_tile = nullptr;
};

} // namespace quenby
