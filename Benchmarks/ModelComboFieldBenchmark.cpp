// One keystroke in the model field over a runtime list of 5,000 models: the bound text is
// written, the list narrowed and the menu's 50 rows brought up to date, then the window's
// pending layout and paint run. The keys alternate between typing a digit and taking it back,
// so every stroke changes the query and the rows it matches.
#include "Shell/Models/RuntimeModelLists.h"
#include "Shell/Profiles/ModelComboField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

void ModelComboKeystroke(benchmark::State &state)
{
    RuntimeModels models;
    for (int n = 0; n < 5000; ++n) {
        models.models.append(RuntimeModel { .id = u"provider/model-"_s + QString::number(n),
            .name = u"Model "_s + QString::number(n),
            .description = u"A model of the benchmark list."_s,
            .contextWindow = 200000 });
    }
    RuntimeModelLists::seed().insert(u"codex"_s, models);
    QString text;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new ModelComboField({ .text = { [&] { return text; }, [&](const QString &t) { text = t; } },
                                          .runtime = u"codex"_s,
                                          .commit = [] {} },
        &window);
    column->addWidget(field);
    column->addStretch();
    window.resize(800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    field->editor()->setFocus();
    QApplication::processEvents();
    for (const QChar c : u"model-1"_s) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field->editor(), &press);
    }
    QApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_2, Qt::NoModifier,
            typed ? QString() : u"2"_s);
        QApplication::sendEvent(field->editor(), &press);
        QApplication::processEvents();
        typed = !typed;
        benchmark::DoNotOptimize(field->rows().size());
    }
    if (field->rows().size() != ModelComboField::cap)
        state.SkipWithError("the menu did not show a full page");
    RuntimeModelLists::resetForTests();
}
BENCHMARK(ModelComboKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
