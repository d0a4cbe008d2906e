#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class KitButton;

// What an ended agent's page shows where the reply box was: the words that say it has ended
// and how long its files are kept, and the ways to start it again while they are. An ended
// agent takes no message, so the page offers no field that would swallow one.
class EndedReplyBar final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // "Ended", "Ended today" or "Ended " and the day.
        QString lead;
        // The files-kept sentence.
        QString kept;
        // Its files still exist, so Start is offered.
        bool canStart = true;
        // A start here was refused for a reason a start in the cloud avoids.
        bool offersCloud = false;
        // A start is under way: the buttons wait.
        bool starting = false;
        // Starts the agent where it was (false) or in the cloud (true).
        std::function<void(bool cloud)> start;
    };

    static constexpr int sidePadding = 16;
    static constexpr int endPadding = 12;
    static constexpr qreal radius = 16;

    explicit EndedReplyBar(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The pieces, for tests.
    [[nodiscard]] QLabel *lead() const { return m_lead; }
    [[nodiscard]] QLabel *words() const { return m_words; }
    [[nodiscard]] KitButton *startButton() const { return m_start; }
    [[nodiscard]] KitButton *cloudButton() const { return m_cloud; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    // What the words may take of a bar `width` wide, beside the buttons on show.
    [[nodiscard]] int wordsWidthFor(int width) const;

    Props m_props;
    QLabel *m_lead = nullptr;
    QLabel *m_words = nullptr;
    KitButton *m_start = nullptr;
    KitButton *m_cloud = nullptr;
};

} // namespace quenby
