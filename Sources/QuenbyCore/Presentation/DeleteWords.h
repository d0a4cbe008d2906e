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

    friend bool operator==(const DeleteWords &, const DeleteWords &) = default;
};

} // namespace quenby
