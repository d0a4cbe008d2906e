// One keystroke in the add field of the profile form's start-up commands when the profile
// has 100 commands of its own: the typed line is checked against every row for a duplicate
// or a root refusal and the add row brought up to date, then the window's pending layout and
// paint run. The keys alternate between typing a letter and taking it back. The counter
// "blocks" says how many row blocks the strokes built: none, when typing touches no row.
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileEditorForm.h"
#include "Shell/Profiles/StartupCommandsList.h"

#include "Support/JsonText.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

void StartupFormKeystroke(benchmark::State &state)
{
    QJsonArray setup;
    for (int n = 0; n < 100; ++n)
        setup.append(QJsonObject { { u"command"_s, u"npm run step-%1 -- --workspace=packages/%1"_s.arg(n) },
            { u"runAs"_s, n % 3 == 0 ? u"root"_s : u"agent"_s } });
    const QJsonObject own { { u"id"_s, u"web"_s }, { u"software"_s, QJsonObject { { u"setup"_s, setup } } } };
    ProfileDraft draft(test::platformDocument(QJsonDocument(own).toJson()), 1,
        { test::platformDocument(R"({"id":"base","name":"Base","runtime":{"type":"claude-code"}})") });
    QScrollArea window;
    auto *form = new ProfileEditorForm(
        { .draft = { [&] { return draft; }, [&](const ProfileDraft &changed) { draft = changed; } } });
    window.setWidget(form);
    window.setWidgetResizable(true);
    window.resize(900, 900);
    window.show();
    form->advanced()->setOpen(true);
    QApplication::setActiveWindow(&window);
    StartupCommandsList *list = form->advanced()->startupList();
    QLineEdit *field = list->addField();
    field->setFocus();
    QApplication::processEvents();
    for (const QChar c : u"npm run step-4"_s) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    QApplication::processEvents();
    const int before = list->blocksBuilt();
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_2, Qt::NoModifier,
            typed ? QString() : u"2"_s);
        QApplication::sendEvent(field, &press);
        QApplication::processEvents();
        typed = !typed;
    }
    state.counters["blocks"] = double(list->blocksBuilt() - before);
    if (list->rowBlocks().size() != 100)
        state.SkipWithError("the list does not show the 100 rows");
}
BENCHMARK(StartupFormKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
