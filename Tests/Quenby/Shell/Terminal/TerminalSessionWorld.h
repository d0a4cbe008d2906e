#pragma once

#include "Runtimes/ProviderSetup.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Shell/Terminal/TerminalView.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Terminal/TerminalPreferences.h"
#include "Terminal/TerminalRuntime.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// What terminal sessions are made with in a test: the settings in a memory store, the one
// runtime over them and the runtimes' setup in a home folder of its own.
struct TerminalSessionWorld
{
    TempDir dir;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    TerminalPreferences preferences { defaults };
    TerminalRuntime runtime { &preferences };
    std::unique_ptr<ProviderSetup> setup;

    TerminalSessionWorld()
    {
        WorkspaceFont::registerUnbundled();
        QDir().mkpath(dir.filePath(u"home"_s));
        setup = std::make_unique<ProviderSetup>(
            ProviderSetup::Places::of(QUrl::fromLocalFile(dir.filePath(u"home"_s)), {}, u"me"_s), defaults);
    }

    [[nodiscard]] TerminalSession::Services services() { return { &runtime, setup.get(), {} }; }

    [[nodiscard]] std::shared_ptr<TerminalSession> session(const QString &command)
    {
        auto made = std::make_shared<TerminalSession>(dir.path(), services());
        made->setSurfaceCommand(command);
        return made;
    }
};

// A top-level window of the offscreen platform, active once shown.
struct ShownWindow
{
    QWidget window;

    explicit ShownWindow(QSize size = { 640, 320 }) { window.resize(size); }

    void show()
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

inline bool screenShows(TerminalSession &session, const QString &text)
{
    const bool found = spinFor([&] { return session.terminal()->engine().screenText().contains(text); });
    if (!found)
        ADD_FAILURE() << "not shown: " << text.toStdString() << "\nscreen:\n"
                      << session.terminal()->engine().screenText().toStdString();
    return found;
}

// While it lives no new descriptor can be opened, so no pseudo-terminal either: a real way
// for a terminal's start to fail.
class NoNewDescriptors
{
public:
    NoNewDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // The lowest free descriptor: with the limit there, every open fails.
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(lowest);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoNewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

    NoNewDescriptors(const NoNewDescriptors &) = delete;
    NoNewDescriptors &operator=(const NoNewDescriptors &) = delete;

private:
    rlimit m_saved {};
};

} // namespace quenby::test
