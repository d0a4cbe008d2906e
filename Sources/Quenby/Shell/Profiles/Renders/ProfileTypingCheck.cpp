/*
 * Types into real widgets by posting key events, measures what a key costs, and checks that the
 * typed text reaches the models behind the fields. `run` drives it all over sample data: it shows
 * one window at a time through `typingPresent`, finds the field to use by searching the widget
 * tree, focuses it and hands it to `time`. Later steps rename a team without any widget and time
 * the opening and redrawing of a profile. Timings go into the report as notes, while the yes-or-no
 * results go in as checks, and `run` returns what writing the report gives.
 */
#include "Shell/Profiles/Renders/ProfileTypingCheck.h"

#include "Board/TeamDraft.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileFields.h"
#include "Renders/EventPump.h"
#include "Renders/SelfCheckReport.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitTextArea.h"
#include "Shell/Library/Renders/LibrarySamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Profiles/ProfilesPage.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Teams/Renders/TeamsRenders.h"
#include "Shell/Teams/TeamsModel.h"
#include "Support/Clock.h"
#include "Testing/Views.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::ProfileTypingCheck {

namespace {

// Keep these three texts to printable ASCII, because `time` derives key codes from the characters.
// Their lengths, 48, 9 and 5, are the number of keys each measurement averages over.
constexpr QStringView typingInstructions = u"You build and test the API. Run the tests first.";
constexpr QStringView typingNameSuffix = u" reviewer";
constexpr QStringView typingTeamSuffix = u" crew";
constexpr int typingWidth = 1440;
constexpr int typingHeight = 900;

void typingPump(std::chrono::nanoseconds span)
{
    EventPump::pumpFor(span, 1ms, 500us);
}

// Pumps until `holds` or `limit` has passed, whichever comes first: where the limit is the
// verdict ("within this long"), a check need not sit out the rest once the answer is in.
bool typingPumpUntil(const std::function<bool()> &holds, std::chrono::nanoseconds limit)
{
    // Made on the first call and shared by later ones.
    static const std::shared_ptr<Clock> real = Clock::system();
    return EventPump::pumpUntil(holds, limit, 10ms, 1ms, 500us, *real);
}

QString typingMs(double ms)
{
    return QString::asprintf("%.1f", ms);
}

// Joins the figures with spaces, one decimal each: 12.34 and 5 give "12.3 5.0". An empty list
// gives an empty text.
QString typingList(const QList<double> &values)
{
    QStringList texts;
    for (const double value : values)
        texts.append(typingMs(value));
    return texts.join(u' ');
}

// The baseline: the kit's text area over a text of its own, outside any model.
class TypingBareArea final : public QWidget
{
public:
    // The layout makes the text area a child of this widget, which therefore owns it. The
    // binding's lambdas hold `this`, so they are good only as long as this object is. The stretch
    // at the end takes the spare height, leaving the area at the top.
    TypingBareArea()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(40, 40, 40, 40);
        column->addWidget(new KitTextArea(KitTextArea::Props { .label = {},
            .text = { [this] { return m_text; }, [this](const QString &text) { m_text = text; } },
            .placeholder = {},
            .hint = std::nullopt,
            .error = std::nullopt,
            .optional = false,
            .mono = false,
            .minHeight = 110 }));
        column->addStretch();
    }

private:
    QString m_text;
};

// The first editable multi-line text view that shows.
QWidget *typingTextView(QWidget &root)
{
    // `isVisible` holds only when the window and every parent are shown, so present the window
    // before searching. Both casts are needed because neither Qt class derives from the other;
    // they have separate read-only flags.
    for (QWidget *widget : Views::all(&root)) {
        if (!widget->isVisible())
            continue;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(widget); plain && !plain->isReadOnly())
            return plain;
        if (auto *rich = qobject_cast<QTextEdit *>(widget); rich && !rich->isReadOnly())
            return rich;
    }
    return nullptr;
}

// Counts UTF-16 units, the same measure as `QString::size`, so lengths before and after typing can
// be compared directly. Any other kind of widget counts as 0.
qsizetype typingLength(QWidget &view)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(&view))
        return plain->toPlainText().size();
    if (auto *rich = qobject_cast<QTextEdit *>(&view))
        return rich->toPlainText().size();
    return 0;
}

// The first editable one-line field that shows and whose text begins with `prefix`.
QLineEdit *typingField(QWidget &root, const QString &prefix)
{
    // The field is recognised by its present text, and case matters. Typing that changes the start
    // of the text would stop a later search from finding it.
    for (QWidget *widget : Views::all(&root)) {
        auto *field = qobject_cast<QLineEdit *>(widget);
        if (field && field->isVisible() && !field->isReadOnly() && field->text().startsWith(prefix))
            return field;
    }
    return nullptr;
}

// Shows `view` as the check's window: invisible, at the origin, 1440 × 900, active.
void typingPresent(QWidget *&shown, QWidget &view)
{
    // `shown` is the caller's own pointer, updated here. It must be null or point to a living
    // widget, since the previous window is hidden through it. Zero opacity keeps the window out of
    // sight while Qt still treats it as visible, which the field searches depend on.
    if (shown && shown != &view)
        shown->hide();
    view.setGeometry(0, 0, typingWidth, typingHeight);
    view.setWindowOpacity(0);
    view.show();
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    shown = &view;
}

void typingFocus(QWidget &target)
{
    // A widget gets keyboard focus only once its window is active, so the event loop runs for a
    // while before any key is sent.
    target.setFocus(Qt::OtherFocusReason);
    typingPump(200ms);
}

void typingDraw(QWidget &window)
{
    // Pending layout work is done here and `repaint` paints at once, where `update` would only
    // schedule it. That puts the drawing inside the caller's timed span.
    if (QLayout *layout = window.layout())
        layout->activate();
    window.repaint();
}

double typingElapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

// Returns the average milliseconds per key, from queueing the first event until `landed` holds.
// With 10 keys landing after 80 ms, the clock reads about 130 after the settling wait, and (130 -
// 50) / 10 gives 8.
double time(QWidget &target, const QString &text, const std::function<bool()> &landed)
{
    QElapsedTimer clock;
    clock.start();
    // All keys are queued before any is handled, so they arrive as one burst. The queue takes
    // ownership of posted events, hence the bare `new`. The inserted letter comes from the event's
    // text, which keeps its case.
    for (const QChar character : text) {
        // Qt's key codes for printable ASCII are the upper-case characters themselves.
        const int key = character.toUpper().unicode();
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(character)));
        QCoreApplication::postEvent(
            &target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(character)));
    }
    // Gives up after 30 seconds without saying so: 48 keys that never land would read as at least
    // 625 ms each. Callers have to compare the lengths themselves to know that the text arrived.
    while (!landed() && clock.elapsed() < 30'000)
        typingPump(1ms);
    typingPump(50ms);
    // Only the nominal 50 ms is taken off, so any time the wait above runs over stays in the
    // result. The divisor is at least 1, which covers an empty text.
    const double settle = 50;
    return (typingElapsedMs(clock) - settle) / double(std::max<qsizetype>(text.size(), 1));
}

bool run(const QString &report, const Inputs &inputs)
{
    SelfCheckReport checks(SelfCheckReport::Kind::profileTyping);
    // This setting is static and shared by the whole process, so an empty input clears whatever an
    // earlier use left there.
    if (inputs.open.isEmpty())
        ProfilesPage::renderOpen().reset();
    else
        ProfilesPage::renderOpen() = inputs.open;

    // Declared before the shell, which gets only a raw pointer to it. Locals are destroyed in
    // reverse order, so the platform outlives the shell.
    const std::unique_ptr<PlatformModel> library = LibrarySamples::platform();
    SampleShell::Inputs profileInputs;
    profileInputs.platform = library.get();
    profileInputs.section = AppSection::of(AppSection::Page::profiles);
    profileInputs.plan = QByteArrayLiteral(R"({"plan":"pro","credits":{"left":0.82}})");
    SampleShell profilesShell(std::move(profileInputs));
    ProfilesModel &profiles = profilesShell.shell().profiles();
    QWidget *shown = nullptr;

    // What a key costs in the kit's text area alone.
    TypingBareArea bare;
    typingPresent(shown, bare);
    typingPump(1s);
    if (QWidget *area = typingTextView(bare)) {
        typingFocus(*area);
        const qsizetype before = typingLength(*area);
        const QString typed = typingInstructions.toString();
        checks.note(u"bare field, a key (ms)"_s,
            typingMs(time(*area, typed, [&] { return typingLength(*area) >= before + typed.size(); })));
    }

    // The profile editor on "backend".
    QWidget &profilesView = profilesShell.view();
    typingPresent(shown, profilesView);
    typingPump(2s);
    if (QWidget *instructions = typingTextView(profilesView)) {
        typingFocus(*instructions);
        const qsizetype before = typingLength(*instructions);
        const QString typed = typingInstructions.toString();
        checks.note(u"instructions, a key (ms)"_s,
            typingMs(time(*instructions, typed, [&] { return typingLength(*instructions) >= before + typed.size(); })));
        // The wait inside `time` ends at this length or more, so equality is tested separately: a
        // lost key leaves the text too short and a doubled one too long.
        checks.check(
            u"every key typed into the instructions lands"_s, typingLength(*instructions) == before + typed.size());
        checks.check(u"the first key marks the profile changed at once"_s,
            profiles.draft().has_value() && profiles.draft()->changed());
        // The limit is itself part of the check: the draft has 600 ms to catch up with the field.
        // `endsWith` also requires that the keys went in at the end of the text.
        checks.check(u"after a pause, the profile has every key typed"_s, typingPumpUntil([&] {
            return profiles.draft().has_value() && profiles.draft()->document.instructions().endsWith(typed);
        }, 600ms));
    } else {
        checks.check(u"the instructions field is found"_s, false);
    }

    if (QLineEdit *name = typingField(profilesView, u"Backend"_s)) {
        typingFocus(*name);
        // Moves the cursor to the end and drops any selection. Otherwise the first key could
        // replace selected text, and neither the length nor the `endsWith` check would hold.
        name->end(false);
        const qsizetype before = name->text().size();
        const QString typed = typingNameSuffix.toString();
        checks.note(u"name, a key (ms)"_s,
            typingMs(time(*name, typed, [&] { return name->text().size() >= before + typed.size(); })));
        checks.check(u"every key typed into the name lands"_s, name->text().size() == before + typed.size());
        // No event loop runs between this flush and the check below, so the flush alone has to
        // bring the typed name into the draft.
        profiles.typing().flush();
        checks.note(u"name after a flush"_s, profiles.draft() ? profiles.draft()->document.name() : u"none"_s);
        checks.check(u"Save straight after typing has every key"_s,
            profiles.draft().has_value() && profiles.draft()->document.name().endsWith(typed));
    } else {
        checks.check(u"the name field is found"_s, false);
    }

    // The team editor's name field, over the teams samples.
    TeamsRenders::TypingModels teams = TeamsRenders::typingModels();
    {
        SampleShell::Inputs teamInputs;
        teamInputs.platform = teams.platform.get();
        teamInputs.thisMac = teams.thisMac.get();
        teamInputs.configure = [](AppShell &shell) { TeamsRenders::typingShell(shell); };
        SampleShell teamsShell(std::move(teamInputs));
        typingPresent(shown, teamsShell.view());
        typingPump(2s);
        if (QLineEdit *name = typingField(teamsShell.view(), u"Release"_s)) {
            typingFocus(*name);
            name->end(false);
            const qsizetype before = name->text().size();
            const QString typed = typingTeamSuffix.toString();
            checks.note(u"team name, a key (ms)"_s,
                typingMs(time(*name, typed, [&] { return name->text().size() >= before + typed.size(); })));
        } else {
            // Unlike the profile fields above, a missing team field is only noted and does not
            // count as a failed check.
            checks.note(u"team name"_s, u"not found"_s);
        }
        teamsShell.view().hide();
        // The shell goes away with this block, so the pointer is cleared first; the next
        // `typingPresent` would otherwise call `hide` on a destroyed window. The models in `teams`
        // live on for the save checks below.
        shown = nullptr;
        teamsShell.finish();
    }

    typingPresent(shown, profilesView);
    typingPump(1s);

    // A renamed team is saved whether its editor is closed or simply let go right after.
    const QString releaseID = TeamsRenders::release().id;
    const struct {
        QString label;
        bool close;
    } variants[] = { { u"going back to the list"_s, true }, { u"leaving Teams"_s, false } };
    for (const auto &variant : variants) {
        // Each variant has its own name, so the second cannot pass on what the first one saved.
        const QString renamed = u"Release crew "_s + variant.label;
        {
            // The model is destroyed at the end of this block, before the wait begins. In the
            // variant without `close`, the rename therefore has to survive the destructor alone.
            TeamsModel model(*teams.platform, releaseID);
            model.edit([&renamed](TeamDraft &draft) { draft.team.name = renamed; });
            if (variant.close)
                model.close();
        }
        const bool kept = typingPumpUntil([&] {
            const QList<PlatformTeam> &saved = teams.platform->teams();
            return std::any_of(saved.cbegin(), saved.cend(),
                [&](const PlatformTeam &team) { return team.id == releaseID && team.name == renamed; });
        }, 1200ms);
        checks.check(u"a team's name saves after "_s + variant.label + u" straight after typing"_s, kept);
    }

    // Opening a new profile and switching its runtime, drawing included.
    QList<double> opened;
    QList<double> switched;
    // Each round adds one opening time and two switching times, so the lists end with 5 and 10
    // figures. The pumps between steps lie outside the timed spans and let leftover work run
    // without being counted.
    for (int round = 0; round < 5; ++round) {
        profiles.close();
        typingPump(300ms);
        QElapsedTimer clock;
        clock.start();
        profiles.create(QString());
        typingDraw(profilesView);
        opened.append(typingElapsedMs(clock));
        typingPump(300ms);
        for (const QString &runtime : { u"codex"_s, u"claude-code"_s }) {
            clock.restart();
            // The runtime is applied to a copy, which has to be put back with `setDraft` before
            // `edited` is called. With no draft open, only the redraw is timed.
            if (std::optional<ProfileDraft> draft = profiles.draft()) {
                ProfileFields::applyRuntime(*draft, runtime);
                profiles.setDraft(std::move(draft));
                profiles.edited();
            }
            typingDraw(profilesView);
            switched.append(typingElapsedMs(clock));
            typingPump(200ms);
        }
    }
    checks.note(u"new profile opened (ms)"_s, typingList(opened));
    checks.note(u"runtime switched (ms)"_s, typingList(switched));

    profilesView.hide();
    profilesShell.finish();
    return checks.write(report);
}

} // namespace quenby::ProfileTypingCheck
