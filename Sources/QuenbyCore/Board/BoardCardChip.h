#pragma once

namespace quenby {

// The state chip on an agent's card: one word of what the agent is doing. Its own header so
// faces and rows that only need the chip do not pull in the card's whole state.
enum class BoardCardChip { running, user, moving, asleep, paused, starting, failed, archived, ended, idle };

} // namespace quenby
