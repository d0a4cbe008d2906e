#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace quenby {

class InkButton;
class OutlineButton;

// The merge page once every conflict is settled: a green check, what was done (for a move,
// one line per branch the move touched) and the two ways off the page. It keeps no state and
// offers no way back to the file list.
class MergeResolvedView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString headline;
        // Under the headline, centred, in order.
        QStringList lines;
        QString agentName;
        std::function<void()> openAgent;
        std::function<void()> backToAgents;
    };

    static constexpr int spacing = 14;
    static constexpr int widest = 460;
    static constexpr qreal checkSize = 20;

    explicit MergeResolvedView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] InkButton *openButton() const { return m_open; }
    [[nodiscard]] OutlineButton *backButton() const { return m_back; }
    // The headline and the lines as shown, in order.
    [[nodiscard]] QStringList texts() const;

private:
    Props m_props;
    InkButton *m_open = nullptr;
    OutlineButton *m_back = nullptr;
};

} // namespace quenby
