#pragma once

#include "Support/SourceTree.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <gtest/gtest.h>

namespace quenby::test {

// A text checked against the copy kept in the source tree, so that fixed data (sample sets,
// line sets) cannot drift unseen: any change shows as a failing test with the first line that
// differs. Running the test with LARKWELL_APPROVE=1 writes the new text in place of the kept
// one, for a change that is meant; the diff then shows in review.
namespace ApprovedText {

// The kept copy's path, `relative` under the source tree's Tests folder.
[[nodiscard]] inline QString path(const QString &relative)
{
    return SourceTree::root() + QStringLiteral("/Tests/") + relative;
}

[[nodiscard]] inline testing::AssertionResult matches(const QByteArray &text, const QString &relative)
{
    const QString file = path(relative);
    if (qEnvironmentVariableIntValue("LARKWELL_APPROVE") == 1) {
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            return testing::AssertionFailure() << "could not write " << file.toStdString();
        return testing::AssertionSuccess();
    }
    QFile kept(file);
    if (!kept.open(QIODevice::ReadOnly))
        return testing::AssertionFailure() << "no kept copy at " << file.toStdString()
                                           << " (run with LARKWELL_APPROVE=1 to write it)";
    const QByteArray expected = kept.readAll();
    if (expected == text)
        return testing::AssertionSuccess();
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = text.split('\n');
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want.at(line) == got.at(line))
        ++line;
    return testing::AssertionFailure() << file.toStdString() << " differs at line " << line + 1 << ":\n  kept: "
                                       << (line < want.size() ? want.at(line).toStdString() : "(end)")
                                       << "\n  now:  " << (line < got.size() ? got.at(line).toStdString() : "(end)");
}

} // namespace ApprovedText
} // namespace quenby::test
