/*
 * Tests the shell's own layout check, which measures whether the pages fit their width limit and
 * whether typing into an agent's reply box changes the window's size. The first tests call its
 * parts directly: the height to ask for, the printed line, the fitting width and the search for
 * the reply box. The fixture tests run the whole check, in this process and through the
 * executable, and read back the JSON report it writes. Expected check names and page keys both
 * come from one list of pages, so a page added to the check has to be added there.
 */
#include "Shell/Renders/ShellCheck.h"

#include "Quenby/Shell/Board/BoardChecksFixture.h"
#include "Support/LarkwellRun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using ShellCheckTest = BoardChecksFixture;

// Not in sorted order: "agent_chat" sorts before "agents", because the underscore comes before the
// letter s. Comparisons with report keys therefore sort a copy first.
const QStringList shellCheckPages { u"agents"_s, u"agent_chat"_s, u"agent_shell"_s, u"agent_web"_s,
    u"agent_files"_s, u"board"_s, u"this_mac"_s, u"credentials"_s };

// Four fixed names plus one for each of the eight pages make twelve; "board", for instance, gives
// "board_fits_the_minimum_width".
QStringList shellCheckNames()
{
    QStringList names { u"window_fits_the_minimum_width"_s, u"merge_fits_the_minimum_width"_s,
        u"agent_typing_keeps_the_window_size"_s, u"settings_is_a_page"_s };
    for (const QString &page : shellCheckPages)
        names.append(page + u"_fits_the_minimum_width"_s);
    // The report's keys are compared in sorted order, so the expected names must be sorted too.
    names.sort();
    return names;
}

TEST(ShellCheckPartsTest, TheTypingWindowTakesTheScreensFreeHeightBetween640And800)
{
    // The free height is held between 640 and 800: 500 is raised to 640, 700 is kept and 1000 is
    // cut to 800. The rectangle's top edge of 25 plays no part. With no screen known the full 800
    // is asked for.
    const struct {
        std::optional<QRect> available;
        int height;
    } cases[] = {
        { QRect(0, 0, 1440, 500), 640 },
        { QRect(0, 0, 1440, 700), 700 },
        { QRect(0, 25, 1440, 1000), 800 },
        { QRect(0, 0, 1440, 640), 640 },
        { std::nullopt, 800 },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.height);
        EXPECT_EQ(ShellCheck::requestedHeight(row.available), row.height);
    }
}

TEST(ShellCheckPartsTest, TheTypingLineWritesEverySizeWithAFractionalDigit)
{
    EXPECT_EQ(ShellCheck::typingLine(QSizeF(1280, 800), QSizeF(1280, 800), 571),
        u"agent typing: window (1280.0, 800.0) -> (1280.0, 800.0), 571 characters typed"_s);
    // Sizes that differ and a count of zero are written like the rest: the line reports and does
    // not judge.
    EXPECT_EQ(ShellCheck::typingLine(QSizeF(1280, 700), QSizeF(1279.5, 701), 0),
        u"agent typing: window (1280.0, 700.0) -> (1279.5, 701.0), 0 characters typed"_s);
}

TEST(ShellCheckPartsTest, AFittingWidthIsWhatTheLayoutNeedsOrTheLeastWidthWhicheverIsLarger)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    auto *wide = new QLabel(u"x"_s);
    wide->setMinimumWidth(700);
    // The layout hands the label to the page as its child, so the page deletes it.
    column->addWidget(wide);
    // Unequal sides show that both margins count: 30 + 700 + 39 = 769.
    column->setContentsMargins(30, 0, 39, 0);
    EXPECT_EQ(ShellCheck::fittingWidth(page), 769);
    // The page's own minimum of 800 now exceeds the 769 its layout needs, so 800 is the answer.
    page.setMinimumWidth(800);
    EXPECT_EQ(ShellCheck::fittingWidth(page), 800);
}

TEST(ShellCheckPartsTest, TheReplyBoxIsTheFirstTextViewOfItsNameDepthFirstAndNotInsideAnother)
{
    QWidget root;
    auto *outer = new QPlainTextEdit(&root);
    outer->setObjectName(u"notes"_s);
    // A text view's own children are never searched, whatever they are called.
    auto *hidden = new QPlainTextEdit(outer);
    hidden->setObjectName(u"reply-text"_s);
    // Created before the second match, so a depth-first search reaches the box inside this branch
    // first. A search level by level would find the second one, a direct child of the root.
    auto *branch = new QWidget(&root);
    auto *first = new QPlainTextEdit(branch);
    first->setObjectName(u"reply-text"_s);
    auto *second = new QPlainTextEdit(&root);
    second->setObjectName(u"reply-text"_s);
    EXPECT_EQ(ShellCheck::textView(root, u"reply-text"_s), first);
    EXPECT_EQ(ShellCheck::textView(root, u"missing"_s), nullptr);
}

TEST_F(ShellCheckTest, TheShellAndEveryPageFitAndTypingKeepsTheWindowAsItWas)
{
    ASSERT_TRUE(ShellCheck::run(reportPath()));
    const JSONValue::Object written = report();
    // An empty optional does not equal one holding true, so a missing or non-boolean value fails
    // here.
    EXPECT_EQ(written.value(u"passed"_s).boolean(), std::optional<bool>(true));
    // The whole key list is compared, so an extra key fails as surely as a missing one.
    EXPECT_EQ(QStringList(written.keys()),
        (QStringList { u"checks"_s, u"page_widths"_s, u"passed"_s, u"window_fitting_width"_s }));
    const JSONValue::Object named = checks();
    EXPECT_EQ(QStringList(named.keys()), shellCheckNames());
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().boolean(), std::optional<bool>(true));
    }
    // If the widths are missing, the empty object fails the key comparison below, so the loop
    // cannot pass by having nothing to check.
    const JSONValue::Object widths = written.value(u"page_widths"_s).object().value_or(JSONValue::Object {});
    QStringList pages = shellCheckPages;
    pages.sort();
    EXPECT_EQ(QStringList(widths.keys()), pages);
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const std::optional<double> width = it.value().number();
        ASSERT_TRUE(width.has_value());
        // A width of zero would slip under the limit, so both ends are checked.
        EXPECT_GT(*width, 0);
        EXPECT_LE(*width, ShellCheck::pageLimit);
    }
    const std::optional<double> whole = written.value(u"window_fitting_width"_s).number();
    ASSERT_TRUE(whole.has_value());
    EXPECT_GT(*whole, 0);
    EXPECT_LE(*whole, ShellCheck::windowLimit);
}

// A passing run whose report cannot be written has nothing to show: it fails.
TEST_F(ShellCheckTest, AReportInAMissingFolderLeavesNoFileAndFailsThePassingRun)
{
    const QString path = folder.filePath(u"missing/report.json"_s);
    EXPECT_FALSE(ShellCheck::run(path));
    // Looks for the folder and not just the file, since the check must not create the folder
    // either.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"missing"_s)));
}

// The start hands the flag and its report to the check, which types into a window as tall as
// the screen's free height allows and prints what it saw.
TEST_F(ShellCheckTest, TheExecutableTypesIntoAWindowAsTallAsTheScreenAllows)
{
    const struct {
        int screenHeight;
        int requested;
    } cases[] = { { 500, 640 }, { 700, 700 }, { 1000, 800 } };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.screenHeight);
        const QString config = folder.filePath(u"screen-%1.json"_s.arg(row.screenHeight));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Equal logical and base DPI with a pixel ratio of 1 leave the screen unscaled, so its
        // height reaches the check as the number in the row. A width of 1440 leaves room for the
        // 1280 wide window.
        const QJsonObject screen { { u"name"_s, u"test"_s }, { u"x"_s, 0 }, { u"y"_s, 0 }, { u"width"_s, 1440 },
            { u"height"_s, row.screenHeight }, { u"logicalDpi"_s, 96 }, { u"logicalBaseDpi"_s, 96 }, { u"dpr"_s, 1 } };
        file.write(QJsonDocument(QJsonObject { { u"screens"_s, QJsonArray { screen } } }).toJson());
        // Closed before the executable starts, so that the buffered bytes are on disk when it
        // reads them.
        file.close();

        QProcessEnvironment environment = LarkwellRun::offscreen();
        // Replaces the platform entry if the base environment already has one; the offscreen
        // platform then takes its screens from the file.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config);
        const LarkwellRun::Outcome run = LarkwellRun::run({ u"--check-shell"_s, reportPath() }, environment);
        EXPECT_EQ(run.exit, 0) << run.story();
        const QString &out = run.out;
        // The same text is expected on both sides of the arrow, which is how the printed line
        // shows that typing left the size alone.
        const QString window = u"(1280.0, %1.0)"_s.arg(row.requested);
        EXPECT_TRUE(out.startsWith(u"agent typing: window "_s + window + u" -> "_s + window + u", "_s))
            << out.toStdString();
        EXPECT_TRUE(out.endsWith(u" characters typed\n"_s)) << out.toStdString();
        // Together with the ending above, one line break means one line of output and nothing
        // else.
        EXPECT_EQ(out.count(u'\n'), 1);
        EXPECT_EQ(report().value(u"passed"_s).boolean(), std::optional<bool>(true));
    }
}

} // namespace
} // namespace quenby::test
