#pragma once

#include "Design/WorkspaceFont.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Testing/CanvasProbe.h"

#include "Support/JsonText.h"
#include "Support/TempDir.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace quenby::test {

// The board self-checks over the sample board, each run from no board models, lines models,
// conversation stores or probes, with the application's fonts, and a folder for the reports.
class BoardChecksFixture : public ::testing::Test
{
protected:
    BoardChecksFixture()
    {
        WorkspaceFont::registerUnbundled();
        forget();
    }
    ~BoardChecksFixture() override { forget(); }

    static void forget()
    {
        CanvasProbe::reset();
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
    }

    [[nodiscard]] QString reportPath() const { return folder.filePath(QStringLiteral("report.json")); }
    [[nodiscard]] JSONValue::Object report() const { return jsonFileObject(reportPath()); }

    // The report's "checks" member, name to value.
    [[nodiscard]] JSONValue::Object checks() const
    {
        return report().value(QStringLiteral("checks")).object().value_or(JSONValue::Object {});
    }

    TempDir folder;
};

} // namespace quenby::test
