#pragma once

#include "Shell/Kit/KitLook.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class BlurredShadow;
class KitButton;

// The pill that jumps a chat back to its newest output once the reader has scrolled away: a
// small outlined kit button with a chevron, on a surface capsule that casts a light shadow.
// The widget keeps room around the capsule for the shadow; the thread lays it over its
// bottom edge. The button is "chat-latest".
class LatestPill final : public QWidget
{
    Q_OBJECT

public:
    // Room kept around the capsule for its shadow, in points.
    static constexpr int shadowRoom = 8;

    struct Props
    {
        QString words;
        std::optional<KitLook> look;
        std::function<void()> action;
    };

    explicit LatestPill(Props props, QWidget *parent = nullptr);
    ~LatestPill() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] KitButton *button() const { return m_button; }
    // The capsule's frame in the pill's coordinates.
    [[nodiscard]] QRect capsule() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    KitButton *m_button = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
