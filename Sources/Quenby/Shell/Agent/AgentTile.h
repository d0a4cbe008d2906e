#pragma once

#include "Presentation/TileFace.h"

#include <QString>
#include <QWidget>

#include <optional>

class QTimer;
class QVariantAnimation;

namespace quenby {

// An agent's face: a square on the avatar tint of its name (the letter tiles' rule, so one
// name wears one colour everywhere) with two eyes. Awake eyes blink now and then, sleeping
// ones lie closed while small "z" letters drift up every few seconds, shut ones lie closed and
// still. The name also sets when the blinks and snores fall, so tiles on one page do not move
// in step. Nothing moves while the kit's motion switch is off; the blink and the snore can be
// forced for renders and tests. Decoration: the name beside it says who it is.
class AgentTile final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        qreal size = 32;
        TileFace face = TileFace::awake;
    };

    explicit AgentTile(Props props, QWidget *parent = nullptr);
    ~AgentTile() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The short moment of a blink: the awake eyes squeezed to slits.
    [[nodiscard]] bool blinking() const { return m_blinking; }
    void setBlinking(bool blinking);
    // How far into one snore the letters are, in seconds from its start; none draws no letters.
    [[nodiscard]] const std::optional<double> &snore() const { return m_snore; }
    void setSnore(std::optional<double> seconds);

    // One snore letter at `seconds` into a snore: its opacity and how far it has drifted (0
    // to 1). The second letter starts 0.7 s after the first.
    struct Letter
    {
        double ink = 0;
        double rise = 0;
    };
    [[nodiscard]] static Letter letter(int index, double seconds);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Starts the face's loop afresh (the name, the face or the motion switch changed).
    void restartLoop();
    void stopLoop();
    void loopStep();

    Props m_props;
    bool m_blinking = false;
    std::optional<double> m_snore;
    QTimer *m_timer = nullptr;
    QVariantAnimation *m_breath = nullptr;
};

} // namespace quenby
