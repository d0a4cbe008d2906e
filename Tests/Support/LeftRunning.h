#pragma once

#include <QString>
#include <QStringList>

class QProcessEnvironment;

namespace quenby::test {

// A mark a test puts in the environment of the programs it starts, which every process they
// start in turn inherits: once the test has ended its own, whatever still carries the mark
// was left behind by it, however far down it was started (a helper's child, or a session bus
// the D-Bus library launched on the test's display, which no parent waits for).
class LeftRunning
{
public:
    // A mark no other test carries.
    LeftRunning();

    void markIn(QProcessEnvironment &environment) const;
    // NAME=value, as it stands in an environment.
    [[nodiscard]] QString mark() const { return m_name + u'=' + m_value; }

    // "pid state command line" of each process other than this one that still carries the
    // mark, once those on their way out have had `patienceMs` to go; none when all have gone.
    [[nodiscard]] QStringList processes(int patienceMs = 2000) const;

private:
    QString m_name;
    QString m_value;
};

} // namespace quenby::test
