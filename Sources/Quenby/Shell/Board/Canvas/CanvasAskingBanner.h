#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quenby {

class BlurredShadow;
class KitButton;

// The strip at the top of a board that says agents on it are asking for the person: a coral
// dot, the sentence as given, and "Show me".
class CanvasAskingBanner final : public QWidget
{
    Q_OBJECT

public:
    CanvasAskingBanner(std::function<void()> showMe, QWidget *parent = nullptr);
    ~CanvasAskingBanner() override;

    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    [[nodiscard]] KitButton &button() const { return *m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text = nullptr;
    KitButton *m_button = nullptr;
    std::function<void()> m_showMe;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
