#pragma once

#include "Platform/PlatformAgent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {

class AppShell;
class KitButton;
class KitField;
class KitWrapText;
class PlatformModel;
class SheetFrame;
class SheetHead;

// The sheet that forks an agent: a new agent of the same profile that starts with the source's
// files as last saved and a conversation of its own. It asks for the new agent's name only
// (the source's name and " (fork)" each time it comes into view), and Fork (Return) sends the
// name without the blanks at either end; a name of blanks alone cannot be sent. A refusal's
// sentence shows under the field and the sheet stays open with the name as typed; a fork made
// calls `done` and, with a shell, shows the new agent's page.
//
// Shown by its page in the sheet overlay (AgentsSheetHost, 30 points from the top, not
// centred). Cancel, the head's close button and Escape call `done` and send nothing. The fork
// runs on without the sheet: a late success still calls `done` while the presenter's overlay
// (the sheet's parent when Fork was pressed) lives, and still turns the window to the new
// agent.
class ForkSheet final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *model = nullptr;
        // None: a fork made only closes the sheet.
        AppShell *shell = nullptr;
        PlatformAgent source;
        std::function<void()> done;
    };

    // What the sheet keeps while shown; forcible for renders and tests.
    struct State
    {
        QString name;
        bool working = false;
        std::optional<QString> failure;

        friend bool operator==(const State &, const State &) = default;
    };

    static constexpr qreal width = 460;
    static constexpr int spacing = 14;
    static constexpr int sides = 18;
    static constexpr int ends = 16;

    explicit ForkSheet(Props props, QWidget *parent = nullptr);
    ~ForkSheet() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }
    void forceState(State state);

    // The name the field starts with.
    [[nodiscard]] static QString defaultName(const QString &source);
    // The name as it is sent: without tabs and space separators at either end.
    [[nodiscard]] static QString sentName(const QString &name);
    [[nodiscard]] bool canFork() const;

    // Sends the fork when it may be sent; answers once the platform has.
    QCoro::Task<void> fork();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;

    [[nodiscard]] SheetFrame *frame() const { return m_frame; }
    [[nodiscard]] SheetHead *head() const { return m_head; }
    [[nodiscard]] KitWrapText *explanation() const { return m_explanation; }
    [[nodiscard]] KitField *nameField() const { return m_field; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *forkButton() const { return m_fork; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> send(QPointer<ForkSheet> self, QPointer<QObject> presenter, QPointer<PlatformModel> model,
        QPointer<AppShell> shell, QString id, QString name, std::function<void()> done);

    void refresh();
    void replace();
    void dismiss();
    void pressFork();

    Props m_props;
    State m_state;
    SheetFrame *m_frame = nullptr;
    SheetHead *m_head = nullptr;
    KitWrapText *m_explanation = nullptr;
    KitField *m_field = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_fork = nullptr;
};

} // namespace quenby
