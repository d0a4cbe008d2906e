#pragma once

#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgent.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class InkButton;
class KitWrapText;
class OutlineButton;

// What the merge page shows in place of a file's sides when they cannot be read: why (the
// agent has ended, is starting, or the read failed) and the way forward: start the agent
// (its files are read on its own machine), try the read again, or nothing.
class MergeStoppedView final : public QWidget
{
    Q_OBJECT

public:
    enum class Offer { nothing, start, tryAgain };

    struct Props
    {
        QString message;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::secondary;
        Offer offer = Offer::tryAgain;
        // The start offer's sentence and button title.
        QString startLine;
        QString startTitle;
        // A start is under way: the button reads "Starting…" and waits.
        bool starting = false;
        std::function<void()> start;
        std::function<void()> tryAgain;

        friend bool operator==(const Props &a, const Props &b)
        {
            return a.message == b.message && a.color == b.color && a.offer == b.offer && a.startLine == b.startLine
                && a.startTitle == b.startTitle && a.starting == b.starting;
        }
    };

    static constexpr int spacing = 10;

    // The view for the page's agent (none when it is not listed), shown with its name, the
    // read's failure (empty when there is none) and whether a start is under way.
    [[nodiscard]] static Props of(
        const std::optional<PlatformAgent> &agent, const QString &name, const QString &failure, bool starting);

    explicit MergeStoppedView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] KitWrapText *message() const { return m_message; }
    // Null unless offered.
    [[nodiscard]] KitWrapText *startLine() const { return m_startLine; }
    [[nodiscard]] InkButton *startButton() const { return m_start; }
    [[nodiscard]] OutlineButton *tryAgainButton() const { return m_tryAgain; }

private:
    void build();

    Props m_props;
    KitWrapText *m_message = nullptr;
    KitWrapText *m_startLine = nullptr;
    InkButton *m_start = nullptr;
    OutlineButton *m_tryAgain = nullptr;
};

} // namespace quenby
