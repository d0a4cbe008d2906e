#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class KitButton;

// Why a preview's page did not come, over the whole page area: the sentence in Space Grotesk
// 12.5 at the top left, wrapping, and under it a small outlined "Retry" button when the
// problem offers one. The surface colour behind hides the page beneath.
class AgentWebProblem final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString words;
        bool retry = true;
        std::function<void()> action;
    };

    static constexpr int margin = 14;
    static constexpr int spacing = 10;

    explicit AgentWebProblem(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] QLabel *words() const { return m_words; }
    [[nodiscard]] KitButton *retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QLabel *m_words = nullptr;
    KitButton *m_retry = nullptr;
};

} // namespace quenby
