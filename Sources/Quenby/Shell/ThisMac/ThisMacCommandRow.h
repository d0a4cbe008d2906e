#pragma once

#include "Platform/HostCommands.h"
#include "Presentation/TileFace.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class AgentTile;
class KitButton;
class LibraryLine;
class LibraryState;

// One agent's permission to run commands on this computer, as a row of the host commands
// table: the agent's tile (at half strength for an agent that is not in the account), its
// name shortened in the middle, the state, and the button that turns it on or off. A dashed
// rule runs along its bottom. The row only shows; what the buttons do is its owner's.
class ThisMacCommandRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 46;
    static constexpr int padding = 14;
    static constexpr int gap = 10;
    static constexpr int tileSize = 28;
    // How strongly an agent outside the account is drawn.
    static constexpr qreal unknownOpacity = 0.5;

    struct Props
    {
        HostCommands::Row row;
        // The face of the agent's state in the account's list, shut when it is not listed.
        TileFace face = TileFace::shut;
        // A button was pressed: the agent id and the action.
        std::function<void(const QString &, HostCommands::Action)> answer;
    };

    explicit ThisMacCommandRow(Props props, QWidget *parent = nullptr);
    ~ThisMacCommandRow() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Shows another row or face; the answer callback stays the one given first.
    void setProps(Props props);

    // "this-mac-commands-allow-<id>" or "this-mac-commands-stop-<id>".
    [[nodiscard]] static QString buttonIdentifier(HostCommands::Action action, const QString &id);

    [[nodiscard]] AgentTile *tileView() const { return m_tile; }
    // How strongly the tile is drawn.
    [[nodiscard]] qreal tileOpacity() const;
    [[nodiscard]] LibraryLine *nameView() const { return m_name; }
    [[nodiscard]] LibraryState *stateView() const { return m_state; }
    [[nodiscard]] const QList<KitButton *> &buttons() const { return m_buttons; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply(const Props &before);
    void place();
    [[nodiscard]] QSize measure() const;

    Props m_props;
    AgentTile *m_tile = nullptr;
    LibraryLine *m_name = nullptr;
    LibraryState *m_state = nullptr;
    QList<KitButton *> m_buttons;
    mutable std::optional<QSize> m_hint;
};

} // namespace quenby
