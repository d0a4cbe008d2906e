/*
 * Supplies the factories from which a window is put together, with plain named widgets for most
 * pieces and real pages from ShellPages. parts() hands out the factories, and each runs only when
 * it is called. The page factory writes to this object, so the object must stay in place and
 * outlive the parts it gave out.
 */
#pragma once

#include "Shell/AppShell.h"
#include "Shell/AppShellParts.h"
#include "Shell/ShellPageStack.h"
#include "Shell/ShellPages.h"

#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace quenby::test {

// Small widgets in place of the window's real pieces, each named so tests find it, and a
// record of the pages the root view asked for (by their identity).
struct ShellStandIns
{
    // Gets one entry per page built, in order and with repeats, so a page built twice can be told
    // from one that was reused.
    QStringList pagesMade;
    int settingsOpened = 0;
    int feedbackSent = 0;
    // Pages carry a button that opens the teams page.
    bool pageButtons = false;

    // The widget has no parent, so whoever receives it must place it or delete it.
    static QWidget *named(const QString &name)
    {
        auto *widget = new QWidget;
        widget->setObjectName(name);
        return widget;
    }

    AppShellParts parts()
    {
        AppShellParts made;
        made.sidebar = [](AppShell &) {
            QWidget *sidebar = named(QStringLiteral("stand-in-sidebar"));
            auto *column = new QVBoxLayout(sidebar);
            column->addStretch(1);
            // The account footer, which the account panel points at.
            QWidget *footer = named(QStringLiteral("shell-profile"));
            // A bare widget has no size of its own and the stretch above takes the free space, so
            // without a fixed height the footer would have none.
            footer->setFixedHeight(48);
            column->addWidget(footer);
            return sidebar;
        };
        made.chromeIcons = [](AppShell &) {
            QWidget *icons = named(QStringLiteral("stand-in-chrome"));
            icons->setFixedSize(60, 28);
            return icons;
        };
        made.titleBar = [](AppShell &) { return named(QStringLiteral("stand-in-title")); };
        made.palette = [](AppShell &) { return named(QStringLiteral("stand-in-palette")); };
        made.signedOut = [](AppShell &) { return named(QStringLiteral("stand-in-signed-out")); };
        made.page = [this](const AppSection &section, AppShell &shell) {
            pagesMade.append(ShellPageStack::identity(section));
            QWidget *page = ShellPages::make(section, shell, {});
            // Read when a page is built, so setting the flag after parts() still affects later
            // pages.
            if (pageButtons) {
                auto *button = new QPushButton(QStringLiteral("Teams"), page);
                button->setObjectName(QStringLiteral("stand-in-page-button"));
                // The shell is the connection's context, so the captured reference is not used
                // once the shell is gone.
                QObject::connect(button, &QPushButton::clicked, &shell,
                    [&shell] { shell.setSection(AppSection::of(AppSection::Page::teams)); });
            }
            return page;
        };
        made.accountPanel = [](std::function<void()> openSettings, std::function<void()> sendFeedback) {
            QWidget *panel = named(QStringLiteral("stand-in-account-panel"));
            auto *column = new QVBoxLayout(panel);
            auto *settings = new QPushButton(QStringLiteral("Settings"), panel);
            settings->setObjectName(QStringLiteral("panel-settings"));
            // The connection keeps its own copy of the callback, so it still works after this
            // factory returns.
            QObject::connect(settings, &QPushButton::clicked, panel, openSettings);
            auto *feedback = new QPushButton(QStringLiteral("Send feedback"), panel);
            feedback->setObjectName(QStringLiteral("panel-feedback"));
            QObject::connect(feedback, &QPushButton::clicked, panel, sendFeedback);
            column->addWidget(settings);
            column->addWidget(feedback);
            return panel;
        };
        return made;
    }
};

} // namespace quenby::test
