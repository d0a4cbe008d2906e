#pragma once

#include <QStringList>

namespace quenby {

// What the process becomes, decided from the argument vector alone before any application
// object exists.
enum class AppModeKind {
    CloudCapability,    // print "cloud-1"
    CommandsCapability, // print "larkwell-2"
    Help,               // print the usage text
    Application,        // the desktop application
};

struct AppMode
{
    AppModeKind kind = AppModeKind::Application;

    // `arguments` is the vector as the process received it, the program path first.
    [[nodiscard]] static AppMode decide(const QStringList &arguments);
};

} // namespace quenby
