#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Every text of one confirmation before something is deleted, ended or removed, so every
// page asks in the same shape.
struct DeleteWords
{
    // One thing that goes together with the deleted one.
    struct Dependent
    {
        QString name;
        QString kind;
        std::optional<QString> count;

        // The name, the kind and the count when there is one, as one line of the dialog.
        [[nodiscard]] QString line() const;

        friend bool operator==(const Dependent &, const Dependent &) = default;
    };

    // The question.
    QString title;
    QString message;
    QList<Dependent> dependents;
    // The deletion cannot be reversed, so the dialog warns that it is final.
    bool permanent = false;
    // The title of the confirming button.
    QString button;

    // The usual wording: the question "<verb> <name>?" and the button "<verb> <noun>" (for
    // instance Delete Research? and Delete team).
    [[nodiscard]] static DeleteWords asking(const QString &name, const QString &noun, QString message,
        QList<Dependent> dependents, bool permanent, const QString &verb);

    // What the dialog adds for a permanent deletion.
    [[nodiscard]] static QString undone();

    friend bool operator==(const DeleteWords &, const DeleteWords &) = default;
};

} // namespace quenby
