#pragma once

#include "Support/JSONValue.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace quenby {

// The results one self-check gathers while it drives a live view (named checks, true when the
// behaviour was seen, and notes of what it measured) and the JSON report they make. Every
// self-check keeps one, so all reports share one writer; the checks differ only in their verdict
// key, in whether no check at all counts as a pass, and in the members they add.
class SelfCheckReport
{
public:
    // Which check the report is for; each has its own form (see form()).
    enum class Kind {
        chat, // the chat's listening, typing, scrolling and smoothness checks
        board, // the board check
        boardBack, // the board's back-navigation check
        pan, // the board's pan timing check
        boardHits, // the board's line hits check
        market, // the marketplace's cache and typing checks
        profileTyping, // the profile editor's typing check
        shell, // the shell's width check
    };

    struct Form
    {
        QString verdict; // "ok" or "passed"
        bool emptyPasses = true; // a run that recorded no check passes
        bool notes = true; // the report carries "notes"
        friend bool operator==(const Form &, const Form &) = default;
    };

    [[nodiscard]] static Form form(Kind kind);

    explicit SelfCheckReport(Kind kind = Kind::chat);

    [[nodiscard]] Kind kind() const { return m_kind; }

    // Records a check; a name recorded again keeps only the last value.
    void check(const QString &name, bool seen);
    // Records a note: text, a number or a list. Notes never decide the verdict.
    void note(const QString &label, JSONValue value);
    void note(const QString &label, const QString &text);
    // A member of the report's own beside the checks (a check's measured widths, say). The
    // verdict, "checks" and "notes" are never replaced by one.
    void set(const QString &key, JSONValue value);

    [[nodiscard]] const QMap<QString, bool> &checks() const { return m_checks; }
    [[nodiscard]] const JSONValue::Object &notes() const { return m_notes; }
    [[nodiscard]] std::optional<bool> value(const QString &name) const;

    // True when no recorded check is false, and, for the checks that need one, at least one
    // was recorded.
    [[nodiscard]] bool passed() const;
    // The report object: the verdict, "checks", "notes" where the form has them, and the
    // members set().
    [[nodiscard]] JSONValue::Object object() const;
    // The object as the entry's reports are written: indented, keys sorted at every level.
    [[nodiscard]] QByteArray bytes() const;

    // Writes the report to `path`, replacing any file there, and answers passed(); what the
    // checks found goes into the report alone. A report that cannot be written is a failure
    // whatever the checks saw: the run has nothing to show for itself, so it answers false and
    // says why in one line on `err`.
    bool write(const QString &path, std::FILE *err = stderr) const;

private:
    Kind m_kind;
    QMap<QString, bool> m_checks;
    JSONValue::Object m_notes;
    JSONValue::Object m_members;
};

} // namespace quenby
