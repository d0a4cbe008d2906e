// A 200 KB SKILL.md on a marketplace page: front matter, then sections of headings,
// paragraphs with inline styles and links, nested lists, quotes, code and tables.
//   FirstLayout: the view made and laid out at 720 points, the text never parsed before.
//   FirstLayoutParsed: the same with the parse already in the cache (a second visit).
//   Redraw: the page's redraw: the same text handed over again and the view painted; the
//   "parsed" counter is how many texts the cache had to parse meanwhile (0).
//   Resize: laid out again at 600 and 720 points in turn, no piece made anew.
#include "Design/WorkspaceFont.h"
#include "Shell/Chat/Markdown/ChatMarkdownCache.h"
#include "Shell/Marketplace/Skills/MarketSkillMarkdown.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

QString skillMarkdownText()
{
    QString text = u"---\nname: release-notes\ndescription: Writes release notes from merged pull requests.\n"
                   "license: Apache-2.0\nallowed-tools: Bash, Read, Write\n---\n"_s;
    int section = 0;
    while (text.size() < 200 * 1024) {
        ++section;
        text += u"## Section %1\n\n"_s.arg(section);
        text += u"Use this part when the person asks about area %1. It reads **the merged pull requests** since "
                "the last tag, keeps `CHANGELOG.md` in order and links [the guide](https://larkwell.example/g/%1) "
                "for anything it cannot decide alone, in *the project's own voice*.\n\n"_s.arg(section);
        text += u"1. Find the last tag.\n2. List what was merged:\n   - features\n   - fixes\n     - security first\n"
                "10. Ask before publishing.\n\n"_s;
        text += u"> A person reads the notes before they are published.\n\n"_s;
        text += u"```sh\ngit log --merges --oneline v1.%1.0..HEAD\ngit describe --tags\n```\n\n"_s.arg(section);
        text
            += u"| Area | Label | Owner |\n|:---|:-:|---:|\n| App | `area:app` | web |\n| Docs | `area:docs` | docs |\n\n"_s;
    }
    return text;
}

const QString &skillMarkdownSample()
{
    static const QString text = skillMarkdownText();
    return text;
}

// The page that shows the text scrolls it: a window-sized scroll area around the view, so
// what is painted is what a window shows.
struct SkillMarkdownPage
{
    explicit SkillMarkdownPage(int width)
    {
        scroller.setAttribute(Qt::WA_DontShowOnScreen);
        scroller.setWidgetResizable(true);
        scroller.setFrameShape(QFrame::NoFrame);
        scroller.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller.resize(width, 900);
        view = new MarketSkillMarkdown({ .text = skillMarkdownSample() });
        scroller.setWidget(view);
        scroller.show();
        // What the event loop does next: layout requests, polish, the first paint.
        QCoreApplication::sendPostedEvents();
    }

    void resize(int width)
    {
        scroller.resize(width, 900);
        QCoreApplication::sendPostedEvents();
    }

    QScrollArea scroller;
    MarketSkillMarkdown *view = nullptr;
};

void MarketSkillMarkdownFirstLayout(benchmark::State &state)
{
    // Fonts registered and their glyphs cached once, as in a running application.
    WorkspaceFont::registerUnbundled();
    {
        SkillMarkdownPage warm(720);
    }
    for (auto _ : state) {
        state.PauseTiming();
        ChatMarkdownCache::reset();
        state.ResumeTiming();
        auto page = std::make_unique<SkillMarkdownPage>(720);
        benchmark::DoNotOptimize(page->view->height());
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(skillMarkdownSample().toUtf8().size());
}
BENCHMARK(MarketSkillMarkdownFirstLayout)->MinTime(3)->Unit(benchmark::kMillisecond);

void MarketSkillMarkdownFirstLayoutParsed(benchmark::State &state)
{
    (void)ChatMarkdownCache::blocks(skillMarkdownSample());
    for (auto _ : state) {
        auto page = std::make_unique<SkillMarkdownPage>(720);
        benchmark::DoNotOptimize(page->view->height());
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(MarketSkillMarkdownFirstLayoutParsed)->MinTime(3)->Unit(benchmark::kMillisecond);

void MarketSkillMarkdownRedraw(benchmark::State &state)
{
    SkillMarkdownPage page(720);
    MarketSkillMarkdown *view = page.view;
    QImage image(720, 900, QImage::Format_ARGB32_Premultiplied);
    // Emptied after the first layout: whatever parses again from here on shows in the count.
    ChatMarkdownCache::reset();
    for (auto _ : state) {
        view->setProps({ .text = QString(skillMarkdownSample()) });
        // What a window shows of it: its first screenful.
        view->render(&image, QPoint(), QRegion(0, 0, 720, 900), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["parsed"] = double(ChatMarkdownCache::parsed().count());
}
BENCHMARK(MarketSkillMarkdownRedraw)->Unit(benchmark::kMillisecond);

void MarketSkillMarkdownResize(benchmark::State &state)
{
    SkillMarkdownPage page(720);
    int pass = 0;
    for (auto _ : state) {
        page.resize(pass++ % 2 == 0 ? 600 : 720);
        benchmark::DoNotOptimize(page.view->height());
    }
}
BENCHMARK(MarketSkillMarkdownResize)->Unit(benchmark::kMillisecond);

} // namespace
