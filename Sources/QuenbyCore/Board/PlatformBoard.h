#pragma once

#include "Board/BoardEdge.h"
#include "Board/BoardLayout.h"
#include "Board/TeamRun.h"
#include "Support/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// A board of the account as the platform reports it: its cards, the lines between its agents
// and the team runs started on it, each with the version the next save sends back.
struct PlatformBoard
{
    // The lines and runs of a board object, read apart from the rest of the board.
    struct TeamFields
    {
        QList<BoardEdge> edges;
        qint64 version = 0;
        QList<TeamRun> runs;
        // More lines came than a board keeps: only the first BoardLines::lineLimit were kept.
        bool edgesCut = false;

        friend bool operator==(const TeamFields &, const TeamFields &) = default;
    };

    PlatformBoard() = default;
    // A board with no lines, lines version 0 and no runs.
    PlatformBoard(QString id, QString name, qint64 position = 0, BoardLayout layout = {}, qint64 layoutVersion = 0);

    // "brd-" and 12 lower-case hexadecimal digits on the platform.
    QString id;
    // May be empty.
    QString name;
    // The board's place in the account's board order.
    qint64 position = 0;
    BoardLayout layout;
    // The layout version last read; a layout save sends it back.
    qint64 layoutVersion = 0;
    QList<BoardEdge> edges;
    // The lines version last read; a lines save sends it back.
    qint64 edgesVersion = 0;
    QList<TeamRun> runs;
    // More lines came than a board keeps; the board says so.
    bool edgesCut = false;

    // Nothing when "id" is not a non-empty string or "name" is not a string; every other
    // member falls back to its default. Keys the board does not read are not carried.
    [[nodiscard]] static std::optional<PlatformBoard> fromJSON(const JSONValue::Object &json);
    // "edges" (lines between agent ids; lines that do not read are dropped, and of more than a
    // board keeps, one per direction, only the first BoardLines::lineLimit), "edgesVersion"
    // (a finite number from 0 to below 1e15, fraction cut off; else 0) and "runs".
    [[nodiscard]] static TeamFields teamFields(const JSONValue::Object &json);
    // The "boards" of a reply body, boards that do not read left out, ordered by position;
    // boards of equal position keep the reply's order.
    [[nodiscard]] static QList<PlatformBoard> list(const std::optional<JSONValue> &body);

    friend bool operator==(const PlatformBoard &, const PlatformBoard &) = default;
};

} // namespace quenby
