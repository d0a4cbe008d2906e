// The profile tick list of an item page for a large account: 1,000 profiles and 3,000
// agents spread over them.
//   Build: the list made from its props and laid out at 420 points.
//   Same props: the page hands the list what it already shows (a redraw of the page after a
//     save that changed nothing here): no row changes.
//   One tick: the page hands back a set with one profile flipped (every click does this):
//     one row changes.
#include "Shell/Marketplace/Kit/UseItIn.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

UseItIn::Props benchmarkUseProps(int profiles)
{
    UseItIn::Props props;
    for (int i = 0; i < profiles; ++i) {
        PlatformDocument profile = PlatformDocument::profile(u"p-%1"_s.arg(i), u"Profile number %1"_s.arg(i));
        if (i % 7 != 0)
            profile.setRuntimeType(u"claude"_s);
        props.profiles.append(profile);
        if (i % 3 == 0)
            props.ticked.insert(profile.id());
    }
    for (int i = 0; i < profiles * 3; ++i) {
        PlatformAgent agent;
        agent.id = u"a-%1"_s.arg(i);
        agent.profileID = u"p-%1"_s.arg((i * 13) % profiles);
        agent.state = i % 5 == 0 ? PlatformAgentState::terminated : PlatformAgentState::running;
        props.agents.append(agent);
    }
    props.note = u"Changes save at once. Agents restart to apply."_s;
    return props;
}

// The list as an item page's side column scrolls it.
struct UsePage
{
    explicit UsePage(UseItIn::Props props)
    {
        scroller.setAttribute(Qt::WA_DontShowOnScreen);
        scroller.setWidgetResizable(true);
        scroller.setFrameShape(QFrame::NoFrame);
        scroller.resize(420, 900);
        list = new UseItIn(std::move(props));
        scroller.setWidget(list);
        scroller.show();
        QCoreApplication::sendPostedEvents();
    }

    QScrollArea scroller;
    UseItIn *list = nullptr;
};

void UseItInBuild(benchmark::State &state)
{
    const UseItIn::Props props = benchmarkUseProps(int(state.range(0)));
    for (auto _ : state) {
        UsePage page(props);
        benchmark::DoNotOptimize(page.list->rows().constLast()->geometry());
    }
}
BENCHMARK(UseItInBuild)->Arg(1000)->Unit(benchmark::kMillisecond);

void UseItInSameProps(benchmark::State &state)
{
    const UseItIn::Props props = benchmarkUseProps(int(state.range(0)));
    UsePage page(props);
    for (auto _ : state) {
        page.list->setProps(props);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(page.list->touched());
    }
}
BENCHMARK(UseItInSameProps)->Arg(1000)->Unit(benchmark::kMicrosecond);

void UseItInOneTick(benchmark::State &state)
{
    UseItIn::Props props = benchmarkUseProps(int(state.range(0)));
    UsePage page(props);
    const QString flipped = props.profiles.at(props.profiles.size() / 2).id();
    for (auto _ : state) {
        if (!props.ticked.remove(flipped))
            props.ticked.insert(flipped);
        page.list->setProps(props);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(page.list->touched());
    }
}
BENCHMARK(UseItInOneTick)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
