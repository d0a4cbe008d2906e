#pragma once

#include "Support/WholePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace quenby::test::wholepath {

// The sample boards' window (`larkwell --sample-board`) as a person uses it: the real
// executable on an X server of its own, every folder it could read or write an empty one of the
// test's own, no daemon where it would look for one, and its controls found through its UI
// probe. A failed test leaves a picture of the screen in `failureFolder` beside the tests.
class SampleBoardScreen : public ::testing::Test
{
protected:
    explicit SampleBoardScreen(QString failureFolder)
        : m_failureFolder(std::move(failureFolder))
    { }

    void SetUp() override
    {
        if (!developmentBuild())
            GTEST_SKIP() << developmentBuildOnly;
        if (!XvfbProgram::available())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
    }

    void TearDown() override
    {
        if (!HasFailure() || !m_probe)
            return;
        const QString kept = QDir(QCoreApplication::applicationDirPath()).filePath(m_failureFolder);
        QDir().mkpath(kept);
        m_probe->ask(QJsonObject { { u"op"_s, u"shot"_s }, { u"path"_s, QString(kept + u"/screen.png"_s) } });
        std::cerr << "The screen is in " << kept.toStdString() << "\n" << m_screen.errors().toStdString();
    }

    // Starts the window with `options` after its flag; `extra` adds to its environment. With
    // `framed`, a window manager (openbox) frames it, as a person's desktop does.
    void startSampleBoard(const QStringList &options, QProcessEnvironment extra = {}, bool framed = false)
    {
        ASSERT_TRUE(m_run.isValid());
        const QDir here(m_run.path());
        extra.insert(u"LARKWELL_UI_PROBE"_s, here.filePath(u"probe"_s));
        ASSERT_TRUE(here.mkpath(u"agentd"_s) && here.mkpath(u"home"_s));
        // No daemon lives there: a reach for this computer's daemon finds nobody.
        extra.insert(u"LARKWELL_AGENTD_RUN"_s, here.filePath(u"agentd"_s));
        extra.insert(u"HOME"_s, here.filePath(u"home"_s));
        for (const QString &name :
            { u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_STATE_HOME"_s, u"XDG_CACHE_HOME"_s })
            extra.insert(name, here.filePath(u"home/"_s + name));
        ASSERT_NO_FATAL_FAILURE(m_screen.startServer(u"1440x900x24"_s));
        if (framed) {
            ASSERT_FALSE(QStandardPaths::findExecutable(u"openbox"_s).isEmpty()) << "openbox is missing";
            QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
            desktop.insert(u"DISPLAY"_s, m_screen.display());
            m_windowManager.setProcessEnvironment(desktop);
            m_windowManager.start(u"openbox"_s, {});
            ASSERT_TRUE(m_windowManager.waitForStarted());
            // Its hold on the screen comes a moment after it starts; a window mapped before
            // then would go unframed.
            QThread::msleep(500);
        }
        ASSERT_NO_FATAL_FAILURE(
            m_screen.startProgram(toolBinary(), QStringList { u"--sample-board"_s } + options, extra));
        m_probe.emplace(here.filePath(u"probe"_s));
    }

    // Ends before the screen does, which its member order sees to.
    struct WindowManager : QProcess
    {
        ~WindowManager() override
        {
            if (state() == QProcess::NotRunning)
                return;
            terminate();
            if (!waitForFinished(3000))
                kill();
            waitForFinished(3000);
        }
    };

    QTemporaryDir m_run;
    XvfbProgram m_screen;
    WindowManager m_windowManager;
    std::optional<Probe> m_probe;

private:
    QString m_failureFolder;
};

} // namespace quenby::test::wholepath
