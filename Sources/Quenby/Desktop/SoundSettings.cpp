/*
 * Looks for the first installed settings program and starts it on its sound settings. Both
 * available() and open() go through command(), so with the same finder they follow one order of
 * preference.
 */
#include "Desktop/SoundSettings.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SoundSettings {

namespace {

struct SettingsProgram
{
    QStringView name;
    QStringList arguments;
};

// In order of preference. pavucontrol's fourth tab is its input devices.
const QList<SettingsProgram> &settingsPrograms()
{
    static const QList<SettingsProgram> programs {
        { u"pavucontrol", { u"--tab=4"_s } },
        { u"gnome-control-center", { u"sound"_s } },
    };
    return programs;
}

} // namespace

std::optional<QStringList> command(const ProgramFinder &find)
{
    for (const SettingsProgram &program : settingsPrograms()) {
        const QString name = program.name.toString();
        // An unset finder is an empty std::function, and calling it would throw, so PATH is
        // searched instead.
        const QString path = find ? find(name) : QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return QStringList { path } + program.arguments;
    }
    return std::nullopt;
}

bool available(const ProgramFinder &find)
{
    return command(find).has_value();
}

bool open(const ProgramFinder &find)
{
    const std::optional<QStringList> line = command(find);
    if (!line)
        return false;
    // The first element is the program's full path and the rest its arguments: for pavucontrol,
    // its path and then --tab=4.
    return QProcess::startDetached(line->first(), line->mid(1));
}

} // namespace quenby::SoundSettings
