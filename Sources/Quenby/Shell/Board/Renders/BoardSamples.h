#pragma once

#include "Agentd/PlatformDevice.h"
#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace quenby {

class AppShell;
class BoardModel;
class PlatformModel;
class ThisMacModel;
struct BoardWrites;

// The boards' sample content and the operations that put it into live models. It tells one
// story, a team shipping a pricing page: four agents on "Launch week", a data analyst on no
// board and three agents on "Weekly reports" and "Docs refresh", their conversations as
// protocol lines, the account's one computer and the card frames of a sample board.
//
// The values are made once, on first use, and never change; `lines()` alone builds a fresh
// map on every call. The seeding operations change process-wide registries (the board-model
// cache, the conversation stores) for the rest of the process, each replacing what was kept
// under the same key. Nothing here reaches the platform, the agent daemon or the disk: the
// models made here are seeded, the stores never connect, board writes are recorded as text
// lines and board storage lives in memory. Main thread only.
namespace BoardSamples {

// A line of the conversation protocol, as its compact JSON bytes.
using Lines = QList<QByteArray>;

// The fixed clock, 2026-10-10 00:00:00 UTC; every agent was updated 120 s before it.
[[nodiscard]] const QDateTime &now();
// When the sample working turn began, 2026-10-14 12:00:00 UTC, the stamp of the sample events.
[[nodiscard]] const QDateTime &workingStarted();
// The account's computer, this one.
[[nodiscard]] const PlatformDevice &device();
// "Launch week", "Weekly reports", "Docs refresh" and "Release notes", in position order.
[[nodiscard]] const QList<PlatformBoard> &boards();
// The six profile documents the agents run.
[[nodiscard]] const QList<PlatformDocument> &profiles();

[[nodiscard]] const PlatformAgent &frontend();
[[nodiscard]] const PlatformAgent &reviewer();
[[nodiscard]] const PlatformAgent &backend();
[[nodiscard]] const PlatformAgent &docs();
[[nodiscard]] const PlatformAgent &analyst();
// The three agents on "Weekly reports" and "Docs refresh".
[[nodiscard]] const QList<PlatformAgent> &others();
// Frontend, reviewer, backend and docs: the cards of "Launch week", in that order.
[[nodiscard]] const QList<PlatformAgent> &launchWeekAgents();
// Four card frames of the standard card size, two by two.
[[nodiscard]] const QList<CanvasRect> &frames();

// Line sets: an agent that picked up after its machine was lost, a turn at work, a finished
// turn, a turn with very long tool titles, and the history of an ended agent.
[[nodiscard]] const Lines &restartedLines();
[[nodiscard]] const Lines &workingLines();
[[nodiscard]] const Lines &lastTurnLines();
[[nodiscard]] const Lines &workingLongLines();
[[nodiscard]] const Lines &archivedLines();
// The conversation of each "Launch week" agent, by agent id; a new map on every call.
[[nodiscard]] QMap<QString, Lines> lines();

// Makes the model of board `id` with one card per agent (the frames cycle after four), on
// `platform`, in memory, with `writes` (recorded silently when none), its view placed at
// `origin` and `zoom`; registers it in the board-model cache in place of any there and
// answers it. An id that is no sample board makes a board named "Board" at position 0.
BoardModel &seedBoard(const QString &id, PlatformModel &platform, const QList<PlatformAgent> &agents, double zoom,
    CanvasPoint origin, std::optional<BoardWrites> writes, bool files);
// Registers one seeded conversation store per entry, under the agent's store key, in place of
// any there; agents without an entry keep what the registry holds.
void seedStores(PlatformModel &platform, const QMap<QString, Lines> &lines);
// Makes the shell's board list the sample boards (but `except`), each as the board model
// seeded for it holds it when there is one; no board counts as opened last.
void seedShell(AppShell &shell, const std::optional<QString> &except = std::nullopt);

// A new seeded This Computer model: ready, with the account's one computer.
[[nodiscard]] std::unique_ptr<ThisMacModel> thisMac();
// A new seeded platform model with `agents` (every sample agent when none) and `devices`
// (the account's computer when none).
[[nodiscard]] std::unique_ptr<PlatformModel> platform(const std::optional<QList<PlatformAgent>> &agents = std::nullopt,
    const std::optional<QList<PlatformDevice>> &devices = std::nullopt);

} // namespace BoardSamples
} // namespace quenby
