// The views that show a name from elsewhere: the title bar's crumb (view 0), a sidebar row
// (view 1), a menu row (view 2), a catalog result row (view 3) and a row of the Files list
// (view 4), each painted into an image of its own. Each runs with a plain name (name 0) beside
// two letters carrying 100,000 combining marks each (name 1) and a letter whose 100,000 marks
// are split by zero-width spaces (name 2), in the same run.
//   Paint: the view painted again, its name unchanged (what every repaint costs); the goal is
//   within 1.5 times the plain name's.
//   Change: the view handed the name anew and painted; the goal is well within a frame.
// A view that keeps more of a name than the text rule lets it fails the run.
#include "Design/WorkspaceFont.h"
#include "Library/McpCatalogEntry.h"
#include "Presentation/ShellCrumb.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Marketplace/Connections/CatalogResultRow.h"
#include "Shell/TitleCrumbLabel.h"
#include "Support/TextRules.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QString shownNamesBenchName(int kind)
{
    switch (kind) {
    case 1:
        return u"a"_s + QString(100000, QChar(0x0301)) + u"b"_s + QString(100000, QChar(0x0301));
    case 2: {
        QString name = u"a"_s;
        for (int n = 0; n < 100000; ++n)
            name += u"\u0301\u200B"_s;
        return name;
    }
    default:
        return u"Fix the flaky login test"_s;
    }
}

// One view, made once, and how a name reaches it; `drawn` is the text it lays out.
struct ShownNamesView
{
    std::unique_ptr<QWidget> widget;
    std::function<void(const QString &)> name;
    std::function<QString()> drawn;
};

ShownNamesView shownNamesView(int view)
{
    ShownNamesView made;
    switch (view) {
    case 0: {
        auto *label = new TitleCrumbLabel({});
        made.widget.reset(label);
        made.name = [label](const QString &name) { label->setProps({ ShellCrumb({ u"Boards"_s, name }, 1) }); };
        made.drawn = [label] { return label->accessibleName(); };
        break;
    }
    case 1: {
        auto *row = new KitNavRow({});
        made.widget.reset(row);
        made.name = [row](const QString &name) {
            KitNavRow::Props props = row->props();
            props.title = TextRules::shownName(name);
            row->setProps(std::move(props));
        };
        made.drawn = [row] { return row->text(); };
        break;
    }
    case 2: {
        auto *row = new MenuRow({});
        made.widget.reset(row);
        made.name = [row](const QString &name) { row->setProps({ .title = name }); };
        made.drawn = [row] { return row->text(); };
        break;
    }
    case 3: {
        const auto entry = [](const QString &title) {
            return McpCatalogEntry(u"io.github.acme/files"_s, title, u"Reads and writes the files of one folder."_s,
                u"1.0.0"_s, u"active"_s, std::nullopt, { McpDraft::Kind::remote }, {}, std::nullopt);
        };
        auto *row = new CatalogResultRow({ .entry = entry(QString()) });
        made.widget.reset(row);
        made.name = [row, entry](const QString &name) { row->setProps({ .entry = entry(name) }); };
        made.drawn = [row] {
            QString texts;
            for (const QLabel *label : row->findChildren<QLabel *>())
                texts += label->text();
            return texts;
        };
        break;
    }
    default: {
        auto *row = new FileTreeRow({});
        made.widget.reset(row);
        made.name = [row](const QString &name) {
            FileTreeRow::Props props = row->props();
            props.name = TextRules::shownName(name);
            row->setProps(std::move(props));
        };
        made.drawn = [row] { return row->props().name.text(); };
        break;
    }
    }
    made.widget->setAttribute(Qt::WA_DontShowOnScreen);
    made.widget->resize(360, made.widget->sizeHint().height());
    made.widget->show();
    QCoreApplication::sendPostedEvents();
    return made;
}

bool shownNamesBenchHasWidgets(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    state.SkipWithError("needs the application object");
    return false;
}

void shownNamesBenchPaint(QWidget &widget, QImage &image)
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget.render(&painter);
}

void shownNamesBenchCheck(benchmark::State &state, const ShownNamesView &view)
{
    // The crumb's separator and the catalog row's other lines stand beside the name.
    if (view.drawn().size() > TextRules::nameUnits + 200)
        state.SkipWithError("the view kept more of the name than the text rule lets it");
}

void ShownNamePaint(benchmark::State &state)
{
    if (!shownNamesBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    const ShownNamesView view = shownNamesView(int(state.range(0)));
    view.name(shownNamesBenchName(int(state.range(1))));
    QImage image(view.widget->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        shownNamesBenchPaint(*view.widget, image);
    shownNamesBenchCheck(state, view);
}
BENCHMARK(ShownNamePaint)
    ->ArgNames({ "view", "name" })
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 0, 1, 2 } })
    ->Unit(benchmark::kMillisecond);

void ShownNameChange(benchmark::State &state)
{
    if (!shownNamesBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    const ShownNamesView view = shownNamesView(int(state.range(0)));
    // Two names of the kind, taken in turn, so each step is a real change.
    const QString name = shownNamesBenchName(int(state.range(1)));
    const QString names[] = { name + u"1"_s, name + u"2"_s };
    QImage image(view.widget->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        view.name(names[step++ % 2]);
        shownNamesBenchPaint(*view.widget, image);
    }
    shownNamesBenchCheck(state, view);
}
BENCHMARK(ShownNameChange)
    ->ArgNames({ "view", "name" })
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 0, 1, 2 } })
    ->Unit(benchmark::kMillisecond);

} // namespace
