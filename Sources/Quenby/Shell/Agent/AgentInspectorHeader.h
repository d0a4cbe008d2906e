#pragma once

#include "Board/BoardCardChip.h"
#include "Presentation/TileFace.h"

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace quenby {

class AgentTile;
class LibraryLine;
class LibraryMeta;
class LibraryState;
class StateChip;

// The head of the agent's side panel: its face tile beside its name, the runtime and profile
// line, and its state: the state chip, or while it moves the move's title (and time so far)
// as a running state. The name is cut at its tail rather than wrapped.
class AgentInspectorHeader final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        QString meta;
        TileFace face = TileFace::awake;
        BoardCardChip chip = BoardCardChip::idle;
        QString word;
        // While the agent moves: the words of the running state shown instead of the chip.
        std::optional<QString> moving;
        // Whether a state line is shown at all.
        bool showsState = true;
    };

    static constexpr qreal tileSize = 40;
    static constexpr qreal nameSize = 17;
    static constexpr qreal chipSize = 12.5;

    explicit AgentInspectorHeader(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] AgentTile *tile() const { return m_tile; }
    [[nodiscard]] StateChip *chip() const { return m_chip; }
    // The running state of a move; null while none is shown.
    [[nodiscard]] LibraryState *movingState() const { return m_moving; }

private:
    Props m_props;
    AgentTile *m_tile = nullptr;
    LibraryLine *m_name = nullptr;
    LibraryMeta *m_meta = nullptr;
    StateChip *m_chip = nullptr;
    LibraryState *m_moving = nullptr;
    QHBoxLayout *m_stateRow = nullptr;
};

} // namespace quenby
