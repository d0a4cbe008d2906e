#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformDocument;
struct PlatformEnvironmentIssue;
struct ProfileDraft;
struct StartupRow;

// The one numbered list of the start-up commands editor over a profile draft, and the facts
// the pages read from it: the rows refused as root, the row that failed at the agent's last
// start, the parent the inherited rows come from, and whether the draft may be saved.
//
// Nothing is kept between calls: every call builds the rows afresh from the draft.
namespace StartupRows {

// The document that stands for an agent's own machine among its settings' ancestors: "id"
// "machine" and the name "its machine".
[[nodiscard]] bool isMachineDocument(const PlatformDocument &document);
// The draft's parents without the machine document, nearest first.
[[nodiscard]] QList<PlatformDocument> profiles(const ProfileDraft &draft);

// Inherited packages, inherited commands, own and found packages, own commands, numbered
// from 1. The first row still holding the line that failed at the agent's last start, as
// the issues tell it, carries the failure (a profile passes no issues).
[[nodiscard]] QList<StartupRow> rows(const ProfileDraft &draft, const QList<PlatformEnvironmentIssue> &issues);
[[nodiscard]] QList<StartupRow> rows(const ProfileDraft &draft);
// The command of the saved profile that the first failed start-up issue names; none when
// no issue names one, or it names none of the lines that ran.
[[nodiscard]] std::optional<StartupRow> failedCommand(
    const ProfileDraft &draft, const QList<PlatformEnvironmentIssue> &issues);

// The numbers of the rows refused as root, in list order.
[[nodiscard]] QList<qsizetype> refused(const ProfileDraft &draft);
// The number of the first row that carries a failure.
[[nodiscard]] std::optional<qsizetype> failedRow(
    const ProfileDraft &draft, const QList<PlatformEnvironmentIssue> &issues);
// The nearest parent that gives inherited rows, and its name.
[[nodiscard]] std::optional<PlatformDocument> profileDocument(const ProfileDraft &draft);
[[nodiscard]] std::optional<QString> profile(const ProfileDraft &draft);

// Changed, within the start-up text limit and with no row refused as root.
[[nodiscard]] bool canSave(const ProfileDraft &draft);
// The start-up text's excess, else the refused rows; none when neither stands in the way.
[[nodiscard]] std::optional<QString> saveProblem(const ProfileDraft &draft);

} // namespace StartupRows
} // namespace quenby
