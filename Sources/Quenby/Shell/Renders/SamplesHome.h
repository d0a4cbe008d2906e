#pragma once

#include <QDir>
#include <QString>

#include <map>
#include <type_traits>

namespace quenby::SamplesHome {

// What `make` makes, made once for each home folder the process has had, and kept. Samples
// that name paths under the home are built once; a test that moves HOME for a while (to catch
// writes under it) must not leave them naming its folder for the tests after it. Each call
// site keeps its own, since its lambda is a type of its own. Main thread only.
template<typename Make> const std::invoke_result_t<Make> &kept(Make make)
{
    static std::map<QString, std::invoke_result_t<Make>> made;
    const QString home = QDir::homePath();
    auto found = made.find(home);
    if (found == made.end())
        found = made.emplace(home, make()).first;
    return found->second;
}

} // namespace quenby::SamplesHome
