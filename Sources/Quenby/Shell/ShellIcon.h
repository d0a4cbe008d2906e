#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSvgRenderer;

namespace quenby {

// The application's vector icons (the brand mark "mark" above all), SVG files kept in a light
// and a dark variant: "Icons/<light|dark>/<name>.svg" among the application's resources, which
// travel inside the executable, so a build finds them wherever it runs.
namespace ShellIcon {

// Names whose dark variant is another icon; none so far.
[[nodiscard]] const QHash<QString, QString> &darkStandIns();

// The folders that hold the "light" and "dark" folders, in order: the resources' ":/Icons"
// (tests hand their own).
[[nodiscard]] QStringList roots();

// The icon file of `name` in `folder` ("light" or "dark") under the first of `roots` that has
// it; none when none has.
[[nodiscard]] std::optional<QString> url(
    const QString &folder, const QString &name, const QStringList &roots = ShellIcon::roots());

// The icon `name` for the appearance: in the dark, the dark folder before the light one (and a
// stand-in's name before the name); in the light, the light folder only. A file that does
// not load as an SVG picture is passed over; none when nothing loads.
[[nodiscard]] std::shared_ptr<QSvgRenderer> image(
    const QString &name, bool dark, const QStringList &roots = ShellIcon::roots());

} // namespace ShellIcon
} // namespace quenby
