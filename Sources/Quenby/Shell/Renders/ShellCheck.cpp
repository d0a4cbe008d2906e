/*
 * Measures sample pages and windows against fixed width limits, then types into a real reply box
 * and opens the settings, collecting each result in one report. A single SampleShell lives through
 * the run and lends its state, preferences, account and terminal to the measured pages, which are
 * built one at a time over a workspace and shell of their own. Order counts in the last two steps:
 * the conversation is seeded before the shell turns to the agent page, and the settings check
 * reads the section that the same shell ends on. No step returns early, so one failed check leaves
 * the others to run.
 */
#include "Shell/Renders/ShellCheck.h"

#include "AgentWorkspace.h"
#include "Platform/AgentPageTab.h"
#include "Renders/EventPump.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/AppShellView.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Renders/ShellSamples.h"
#include "Shell/ShellPages.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"
#include "Testing/Views.h"

#include <QApplication>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::ShellCheck {

namespace {

constexpr int shellCheckLeastWidth = 824;
constexpr int shellCheckLeastHeight = 640;
constexpr QStringView shellCheckBoard = u"brd-0123456789ab";

void shellCheckWait(std::chrono::milliseconds span)
{
    EventPump::runLoopFor(span);
}

void shellCheckLayOut(QWidget &view)
{
    if (QLayout *layout = view.layout())
        layout->activate();
    view.repaint();
}

// A decimal with at least one fractional digit: 1280.0, 799.5.
QString shellCheckNumber(double value)
{
    // Whole values take the fixed form because the 'g' form below drops trailing zeros and would
    // print 1280 without its fractional digit.
    if (std::floor(value) == value)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 12);
}

QString shellCheckSize(QSizeF size)
{
    return u'(' + shellCheckNumber(size.width()) + u", "_s + shellCheckNumber(size.height()) + u')';
}

bool shellCheckIsTextView(const QWidget &widget)
{
    // Neither Qt class derives from the other, so both are tried; a subclass of either counts as a
    // text view too.
    return qobject_cast<const QPlainTextEdit *>(&widget) || qobject_cast<const QTextEdit *>(&widget);
}

// Measures the page the shell shows for `section`, over the given models, with a navigation
// model of its own: each page is built alone, measured and dropped.
double shellCheckPageWidth(const AppSection &section, PlatformModel &platform, ThisMacModel *thisMac,
    const ShellPages::Inputs &pages, const std::function<void(AppShell &)> &prepare = {})
{
    AgentWorkspace workspace;
    AppShell::Services services;
    services.platform = &platform;
    services.thisMac = thisMac;
    services.remembersSidebar = false;
    AppShell shell(workspace, std::move(services));
    // Runs before the page is made, so that the page is built for the tab or state chosen here.
    if (prepare)
        prepare(shell);
    // Declared after the shell and workspace, so it is destroyed before the objects it was built
    // over.
    const std::unique_ptr<QWidget> page(ShellPages::make(section, shell, pages));
    return fittingWidth(*page);
}

} // namespace

int requestedHeight(std::optional<QRect> available)
{
    const int height = available ? available->height() : 900;
    // The fallback of 900 passes through the same clamp, so no screen gives 800; a free height of
    // 1040 also gives 800, 700 stays 700 and 600 becomes 640.
    return std::clamp(height, shellCheckLeastHeight, 800);
}

double fittingWidth(QWidget &page)
{
    // A widget that was never shown may not be polished yet, and style-dependent fonts and margins
    // can change the size hint read below.
    page.ensurePolished();
    if (QLayout *layout = page.layout())
        layout->activate();
    // A plain widget with no layout reports an invalid hint of width -1; minimumWidth(), 0 unless
    // set, then keeps the result from going negative.
    return std::max(page.minimumSizeHint().width(), page.minimumWidth());
}

QString typingLine(QSizeF requested, QSizeF final, qsizetype characters)
{
    return u"agent typing: window "_s + shellCheckSize(requested) + u" -> "_s + shellCheckSize(final) + u", "_s
        + QString::number(characters) + u" characters typed"_s;
}

QWidget *textView(QWidget &root, const QString &identifier)
{
    const auto insideTextView = [&root](const QWidget &widget) {
        // Stops at the parent of root, so root itself can count as an enclosing text view; when
        // the candidate is root, the loop body never runs.
        for (const QWidget *above = widget.parentWidget(); above && above != root.parentWidget();
             above = above->parentWidget()) {
            if (shellCheckIsTextView(*above))
                return true;
        }
        return false;
    };
    for (QWidget *widget : Views::all(&root)) {
        if (shellCheckIsTextView(*widget) && widget->objectName() == identifier && !insideTextView(*widget))
            return widget;
    }
    return nullptr;
}

bool run(const QString &report)
{
    SelfCheckReport checks(SelfCheckReport::Kind::shell);
    JSONValue::Object widths;

    // The first window's scene: the sample platform on the agents page, light.
    const std::unique_ptr<PlatformModel> platform = PlatformSamples::model(std::nullopt);
    // Only a raw pointer to the platform model goes in, so the model is declared ahead of the
    // sample window and is destroyed after it.
    SampleShell::Inputs inputs;
    inputs.platform = platform.get();
    inputs.section = AppSection::of(AppSection::Page::platformAgents);
    SampleShell sample(std::move(inputs));
    AppShell &shell = sample.shell();
    const ShellPages::Inputs pages { .state = &sample.state(),
        .preferences = &sample.preferences(),
        .account = &sample.account(),
        .terminal = &sample.terminal() };

    QWidget &first = sample.view();
    first.setWindowFlag(Qt::FramelessWindowHint);
    // Far outside ordinary desktop coordinates, so the window is shown and laid out at the least
    // size without coming into view.
    first.setGeometry(-10000, -10000, shellCheckLeastWidth, shellCheckLeastHeight);
    first.show();
    shellCheckWait(800ms);
    shellCheckLayOut(first);

    // The whole window: a second root view over the same shell, measured alone.
    {
        const std::unique_ptr<AppShellView> whole = sample.makeView();
        const double width = fittingWidth(*whole);
        checks.set(u"window_fitting_width"_s, JSONValue(width));
        checks.check(u"window_fits_the_minimum_width"_s, width <= windowLimit);
    }

    // The key board yields the check board_fits_the_minimum_width and an entry in page_widths;
    // fittingWidth gives whole widths, so 768 passes and 769 fails.
    const auto measure = [&](const QString &key, double width) {
        widths.insert(key, JSONValue(width));
        checks.check(key + u"_fits_the_minimum_width"_s, width <= pageLimit);
    };

    // The merge page, bare, over the merge samples (which register the merge model it finds).
    {
        const QList<PlatformAgent> &agents = PlatformSamples::agents();
        PlatformSamples::MergeModels merge = PlatformSamples::mergeModel(false);
        // Judged without measure, so this width decides a check but does not appear in
        // page_widths.
        const double width = shellCheckPageWidth(
            AppSection::mergeOf(agents.at(0).id, PlatformSamples::merge().id), *merge.platform, nullptr, pages);
        checks.check(u"merge_fits_the_minimum_width"_s, width <= pageLimit);
    }

    const QString agent = PlatformSamples::agents().at(1).id;
    measure(u"agents"_s, shellCheckPageWidth(AppSection::of(AppSection::Page::platformAgents), *platform, nullptr, pages));
    for (const AgentPageTab tab : AgentPageTab::allCases) {
        measure(u"agent_"_s + tab.raw(),
            shellCheckPageWidth(AppSection::agent(agent), *platform, nullptr, pages,
                [&agent, tab](AppShell &pageShell) { pageShell.setAgentTab(agent, tab); }));
    }
    measure(u"board"_s, shellCheckPageWidth(AppSection::boardOf(shellCheckBoard.toString()), *platform, nullptr, pages));
    {
        const std::unique_ptr<ThisMacModel> thisMac = ThisMacSamples::model(u"--render-shell-platform-this-mac-light"_s);
        measure(u"this_mac"_s,
            shellCheckPageWidth(AppSection::of(AppSection::Page::thisMac), *platform, thisMac.get(), pages));
    }
    {
        const std::unique_ptr<ThisMacModel> thisMac = ThisMacSamples::credentialsThisMac();
        measure(u"credentials"_s,
            shellCheckPageWidth(AppSection::of(AppSection::Page::credentials), *platform, thisMac.get(), pages));
    }

    // Typing into the reply box of an agent page in a full-size window, which must not grow.
    (void)ConversationStore::seeded(ConversationStore::platformSource(agent, *platform), ShellSamples::conversation());
    shell.setSection(AppSection::agent(agent));
    shellCheckWait(400ms);
    shellCheckLayOut(first);
    {
        const std::unique_ptr<AppShellView> typing = sample.makeView();
        typing->setMinimumSize(shellCheckLeastWidth, shellCheckLeastHeight);
        const QScreen *screen = QGuiApplication::primaryScreen();
        const std::optional<QRect> available
            = screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt;
        const QPoint origin = available ? available->topLeft() : QPoint();
        const int height = requestedHeight(available);
        typing->setGeometry(origin.x(), origin.y(), typingWidth, height);
        // Never seen and never clicked: the words arrive as input-method text.
        typing->setWindowOpacity(0);
        typing->setAttribute(Qt::WA_TransparentForMouseEvents);
        typing->show();
        typing->activateWindow();
        QApplication::setActiveWindow(typing.get());
        shellCheckWait(800ms);

        // Compared with the height asked for, so a window that already grew while opening fails as
        // well. The later samples keep the largest growth: 800 going to 824 for one word and back
        // still leaves 24, above the limit of 0.5.
        int growth = typing->geometry().height() - height;
        QWidget *box = textView(*typing, u"reply-text"_s);
        // A missing box is recorded as a failure, so that renaming it cannot silently drop the
        // check.
        if (!box) {
            checks.check(u"agent_typing_keeps_the_window_size"_s, false);
        } else {
            box->setFocus(Qt::OtherFocusReason);
            const auto type = [&](const QString &text) {
                QInputMethodEvent event;
                event.setCommitString(text);
                QCoreApplication::sendEvent(box, &event);
            };
            const QString sentence = u"Fix the coupon rounding and rerun the checkout tests. "_s;
            // Nine words ten times over make 90, with a 10 ms wait after each, so about 0.9
            // seconds of waiting; with their spaces they are 540 characters, and the closing lines
            // add 30.
            const QStringList words = sentence.repeated(10).split(u' ', Qt::SkipEmptyParts);
            for (const QString &word : words) {
                type(word + u' ');
                shellCheckWait(10ms);
                growth = std::max(growth, typing->geometry().height() - height);
            }
            // The line breaks arrive as committed text, not as key presses, so no Return key event
            // is sent to the box.
            type(u"\nand one more line\nand another"_s);
            shellCheckWait(500ms);
            growth = std::max(growth, typing->geometry().height() - height);

            qsizetype characters = 0;
            if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
                characters = plain->toPlainText().size();
            else if (auto *rich = qobject_cast<QTextEdit *>(box))
                characters = rich->toPlainText().size();
            std::fputs(qPrintable(typingLine(QSizeF(typingWidth, height), QSizeF(typing->geometry().size()), characters)
                           + u'\n'),
                stdout);
            std::fflush(stdout);
            checks.check(u"agent_typing_keeps_the_window_size"_s,
                growth <= 0.5 && typing->geometry().width() == typingWidth);
        }
        typing->hide();
    }

    // The settings open as a page of the window.
    AgentWorkspace &workspace = sample.workspace();
    workspace.setActivePopover(std::nullopt);
    // With no host to call, nothing here moves the shell off the agent page set earlier, and the
    // check below fails.
    if (workspace.settingsHost())
        workspace.settingsHost()();
    shellCheckWait(400ms);
    shellCheckLayOut(first);
    checks.check(u"settings_is_a_page"_s, shell.section().is(AppSection::Page::settings));

    first.hide();
    sample.finish();
    checks.set(u"page_widths"_s, JSONValue(widths));
    return checks.write(report);
}

} // namespace quenby::ShellCheck
