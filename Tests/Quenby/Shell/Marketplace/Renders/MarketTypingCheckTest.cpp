/*
 * Tests the typing check in two steps: first the helpers that find the search field and count busy
 * marks in a widget tree, then a whole run judged by its JSON report. The helpers are given small
 * windows in which the wrong candidates stand beside the right one.
 */
#include "Shell/Marketplace/Renders/MarketTypingCheck.h"

#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"

#include "Support/JsonText.h"
#include "Support/TempDir.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(MarketTypingCheckPartsTest, TheSearchFieldIsTheFirstShowingEnabledEditableOne)
{
    QWidget root;
    auto *column = new QVBoxLayout(&root);
    // The three unsuitable fields stand before the right one, so dropping any one of the rules
    // would return the wrong field. The field after it shows that the first match wins.
    auto *hidden = new QLineEdit;
    auto *disabled = new QLineEdit;
    disabled->setEnabled(false);
    auto *readOnly = new QLineEdit;
    readOnly->setReadOnly(true);
    auto *search = new QLineEdit;
    auto *later = new QLineEdit;
    for (QWidget *field : { static_cast<QWidget *>(hidden), static_cast<QWidget *>(disabled),
             static_cast<QWidget *>(readOnly), static_cast<QWidget *>(search), static_cast<QWidget *>(later) })
        column->addWidget(field);
    // Children of a window that has not been shown are not visible in Qt, so without this no field
    // would qualify.
    root.show();
    hidden->hide();
    EXPECT_EQ(MarketTypingCheck::searchField(&root), search);
    // No root is a valid question with the answer null; for the busy marks below it is 0.
    EXPECT_EQ(MarketTypingCheck::searchField(nullptr), nullptr);
}

TEST(MarketTypingCheckPartsTest, OnlyShowingBusyMarksCount)
{
    QWidget root;
    auto *column = new QVBoxLayout(&root);
    auto *showing = new BusyIndicator;
    auto *hidden = new BusyIndicator;
    column->addWidget(showing);
    column->addWidget(hidden);
    root.show();
    // Both marks are in the tree but one is hidden, so counting by type alone would give 2.
    hidden->hide();
    EXPECT_EQ(MarketTypingCheck::spinners(&root), 1);
    EXPECT_EQ(MarketTypingCheck::spinners(nullptr), 0);
}

TEST(MarketTypingCheckTest, EveryKeyLandsAndEachPageSearchesWhatWasTypedLast)
{
    TempDir folder;
    const QString path = folder.filePath(u"report.json"_s);
    const bool passed = MarketTypingCheck::run(path);
    // Comes after the run and before the expectations, with the result kept in passed, so the
    // shared sources are reset whatever the report says.
    MarketplaceSources::reset();
    EXPECT_TRUE(passed);
    const JSONValue::Object report = jsonFileObject(path);
    EXPECT_EQ(report.value(u"ok"_s).boolean(), std::optional<bool>(true));
    const JSONValue::Object checks = report.value(u"checks"_s).object().value_or(JSONValue::Object {});
    // Guards the loop, which would have nothing to fail on if the report held no checks.
    EXPECT_EQ(checks.size(), 5);
    for (auto it = checks.cbegin(); it != checks.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().boolean(), std::optional<bool>(true));
    }
    const JSONValue::Object notes = report.value(u"notes"_s).object().value_or(JSONValue::Object {});
    // The second page starts from what the first left: the text typed there.
    EXPECT_EQ(notes.value(u"connections field when back"_s).string(), std::optional<QString>(u"playwright"_s));
    // The leading comma shows that something was asked before this last entry, so the text typed
    // last was not the only question.
    EXPECT_TRUE(notes.value(u"connections asked"_s).string().value_or(QString()).endsWith(u", notion"_s));
    // The whole note is compared, so a second line asked for would fail the test.
    EXPECT_EQ(notes.value(u"skills lines asked for the search"_s).string(),
        std::optional<QString>(u"acme/skills/copy-editor"_s));
    EXPECT_EQ(notes.value(u"skills spinners"_s).string(), std::optional<QString>(u"0"_s));
}

} // namespace
} // namespace quenby::test
