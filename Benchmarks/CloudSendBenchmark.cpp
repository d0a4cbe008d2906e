// How much the cloud client's send path adds over a bare QNetworkAccessManager GET against
// the same fake platform on loopback. Compare the two timings; the ratio is the cost of the
// token, the headers, the cap and the failure mapping.
#include "BenchmarkScreens.h"
#include "Cloud/CloudHTTPClient.h"
#include "Cloud/CloudNetwork.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <QApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

FakePlatform &fake()
{
    static FakePlatform *platform = [] {
        auto *p = new FakePlatform(QCoreApplication::instance());
        p->on(
            "GET", u"/v1/pods"_s, [](const RecordedRequest &) { return FakeResponse::ok(R"({"pods":[{"id":"x"}]})"); });
        return p;
    }();
    return *platform;
}

void BareQNetworkAccessManagerGet(benchmark::State &state)
{
    QNetworkAccessManager manager;
    const QUrl url(fake().origin().toString() + u"/v1/pods"_s);
    for (auto _ : state) {
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
}
BENCHMARK(BareQNetworkAccessManagerGet)->Unit(benchmark::kMicrosecond);

void CloudClientSend(benchmark::State &state)
{
    const CloudHTTPClient client(fake().origin(), []() -> QCoro::Task<QString> { co_return u"token"_s; });
    for (auto _ : state)
        benchmark::DoNotOptimize(runTask(client.send(u"/v1/pods"_s, "GET")));
}
BENCHMARK(CloudClientSend)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Some benchmarks paint kit pieces: an application with widgets, on the offscreen
    // platform so no display is needed, unless a run asks for a real window server (the idle
    // figures under Xvfb). Its second screen, of ratio 2, is for the figures of sharp displays.
    std::unique_ptr<QTemporaryFile> screens = BenchmarkScreens::configure();
    QApplication app(argc, argv);
    // Programs the benchmarks start get the plain platform, not a file that is about to go.
    if (screens) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        screens.reset();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
