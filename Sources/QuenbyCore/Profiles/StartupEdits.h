#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct ProfileDraft;
struct StartupProblem;
struct StartupRow;
struct StartupRunAs;

// The edits of the start-up commands editor on a profile draft. A package install line goes
// to the draft's software lists, any other line to its own "setup" list; elements of "setup"
// that this copy cannot read keep their places through every edit. The rows passed in come
// from StartupRows::rows of the same draft; a row that no longer fits the draft (an own index
// past the end) changes nothing.
namespace StartupEdits {

// Why the line can't be taken as typed, with `editing` left out of the duplicate check.
[[nodiscard]] std::optional<StartupProblem> problem(
    const ProfileDraft &draft, const QString &text, const StartupRunAs &runAs, const StartupRow *editing = nullptr);
// Adds the line, or its packages; false, with nothing changed, when the line has a problem.
bool add(ProfileDraft &draft, const QString &text, const StartupRunAs &runAs);
// Changes an own row; an empty text removes the row, whatever its origin.
void edit(ProfileDraft &draft, const StartupRow &row, const QString &text, const StartupRunAs &runAs);
// Drops an own package or line, takes an inherited package back, or skips an inherited line.
void remove(ProfileDraft &draft, const StartupRow &row);
// Undoes remove: a dropped package comes back, and a skipped line runs again.
void restore(ProfileDraft &draft, const StartupRow &row);
void setRunAs(ProfileDraft &draft, const StartupRow &row, const StartupRunAs &runAs);
// Moves an own command from one index of the own command list to another.
void move(ProfileDraft &draft, qsizetype from, qsizetype to);
void move(ProfileDraft &draft, const StartupRow &row, qsizetype offset);

} // namespace StartupEdits
} // namespace quenby
