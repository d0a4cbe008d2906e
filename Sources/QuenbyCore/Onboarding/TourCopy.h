#pragma once

#include "Onboarding/TourCommand.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Every text one card of the onboarding tour shows.
struct TourCopy
{
    QString eyebrow; // the small line above the title
    QString title;
    QString body;
    QList<TourCommand> commands; // shown as commands with notes when not empty
    std::optional<QString> hint; // a footnote under the body

    friend bool operator==(const TourCopy &, const TourCopy &) = default;
};

} // namespace quenby
