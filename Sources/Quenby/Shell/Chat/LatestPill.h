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

// The pill that floats over the bottom of the thread once the reader has scrolled away from
// the newest output: an outlined button with a down chevron, on a surface capsule with a
// soft shadow. Clicking it jumps to the end. The button is "chat-latest".
class LatestPill final : public QWidget
{
    Q_OBJECT

public:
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

    // The words for the conversation's moment: "Needs your OK below" while an approval waits,
    // "New reply below" while a turn runs, "Latest" otherwise.
    [[nodiscard]] static QString words(bool needsOK, bool running);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    KitButton *m_button = nullptr;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
