#pragma once

#include "Support/TempDir.h"

#include <QFile>
#include <QString>

namespace quenby::test {

// Stands in for npm: it records its arguments, then lays out in the --prefix folder what an
// install of the package would, with a program that prints "tool" and a version. Switches in
// its environment make it fail, leave a broken program or an absolute link, or wait on a
// pair of named pipes so a test can act while it runs.
inline constexpr char fakeNpmScript[] = R"sh(#!/bin/sh
prefix=""
previous=""
wanted=""
for argument in "$@"; do
    [ -n "$FAKE_NPM_LOG" ] && printf '%s\n' "$argument" >> "$FAKE_NPM_LOG"
    [ "$previous" = "--prefix" ] && prefix="$argument"
    previous="$argument"
    wanted="$argument"
done
[ -n "$FAKE_NPM_LOG" ] && printf '%s\n' "--" >> "$FAKE_NPM_LOG"
[ -n "$FAKE_NPM_ENV" ] && env > "$FAKE_NPM_ENV"
if [ -n "$FAKE_NPM_STARTED" ]; then
    echo started > "$FAKE_NPM_STARTED"
    read go < "$FAKE_NPM_GO"
fi
reported="${FAKE_NPM_REPORTS:-${wanted##*@}}"
package="$prefix/lib/node_modules/tool"
mkdir -p "$package" "$prefix/bin" || exit 9
case "$FAKE_NPM_MODE" in
    fail) exit 3 ;;
    silent) printf '#!/bin/sh\necho no number here\n' > "$package/cli" ;;
    broken) printf '#!/bin/sh\necho "tool %s"\nexit 1\n' "$reported" > "$package/cli" ;;
    *) printf '#!/bin/sh\necho "tool %s %s"\n' "$reported" "$FAKE_NPM_STAMP" > "$package/cli" ;;
esac
chmod 755 "$package/cli"
if [ "$FAKE_NPM_MODE" = absolute ]; then
    ln -s "$package/cli" "$prefix/bin/tool"
else
    ln -s ../lib/node_modules/tool/cli "$prefix/bin/tool"
fi
exit 0
)sh";

// Writes the fake npm as `name` inside `dir`, executable by its owner, and gives its path.
inline QString writeFakeNpm(const TempDir &dir, const QString &name)
{
    const QString path = dir.write(name, fakeNpmScript);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace quenby::test
