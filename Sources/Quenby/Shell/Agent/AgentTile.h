#pragma once

#include "Presentation/TileFace.h"
#include "Shell/Kit/KitMotionClient.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class KitMotionClock;

// An agent's face: a square on the avatar tint of its name (the letter tiles' rule, so one
// name wears one colour everywhere) with two eyes. Awake eyes blink now and then, sleeping
// ones lie closed while small "z" letters drift up every few seconds, shut ones lie closed and
// still. The name also sets when the blinks and snores fall, so tiles on one page do not move
// in step. Nothing moves while the kit's motion switch is off, and the loop starts again when
// the desktop's reduce-motion setting changes; the blink and the snore can be forced for
// renders and tests.
//
// The face is a function of the time since its loop started: the tile asks the window's one
// motion clock to wake it when its picture next changes (each frame of a blink or a snore, then
// the start of the next one) and repaints only the eyes or the letters. Unseen (hidden,
// scrolled away, its window minimised, covered by a picture of its card) or with the person
// away, it parks and costs nothing; a paint or the clock's recheck starts it again where its
// loop stands. Decoration: the name beside it says who it is.
class AgentTile final : public QWidget, private KitMotionClient
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        qreal size = 32;
        TileFace face = TileFace::awake;
        // The clock the face moves on, fixed when the tile is made; null: the window's.
        KitMotionClock *clock = nullptr;
    };

    // Frames of a blink's easing and of a snore's drift, in milliseconds.
    static constexpr double blinkFrameMs = 16;
    static constexpr double snoreFrameMs = 1000.0 / 30;

    // The blink's easing: closing takes 0.06 s, opening 0.08 s.
    static constexpr int closingMs = 60;
    static constexpr int openingMs = 80;

    explicit AgentTile(Props props, QWidget *parent = nullptr);
    ~AgentTile() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The short moment of a blink: the awake eyes squeezed to slits.
    [[nodiscard]] bool blinking() const { return m_blinking; }
    void setBlinking(bool blinking);
    // The vertical scale the awake eyes are drawn at: 1 open, 0.1 shut, in between while a
    // blink eases.
    [[nodiscard]] double squeeze() const { return m_squeeze; }
    // Snores played since the tile was made; never reset, so a tile that wakes and falls
    // asleep again goes on counting.
    [[nodiscard]] int breaths() const { return m_breaths; }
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

    // Whether the face loop waits, unseen, to be seen again.
    [[nodiscard]] bool parked() const;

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
    void motionDue(double now) override;
    // Sets the face to where its loop stands `now`, repainting what changed; answers when it
    // next changes.
    double follow(double now);
    void setEyes(bool blinking, double squeeze);
    [[nodiscard]] QRect eyesArea() const;
    [[nodiscard]] QRect lettersArea() const;

    Props m_props;
    KitMotionClock *m_clock = nullptr;
    bool m_blinking = false;
    double m_squeeze = 1;
    int m_breaths = 0;
    std::optional<double> m_snore;
    // The loop: running, from when, and the last snore it counted.
    bool m_looping = false;
    double m_origin = 0;
    long long m_lastSnore = -1;
};

} // namespace quenby
