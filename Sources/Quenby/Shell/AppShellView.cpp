/*
 * Holds two children that exclude each other, the signed-out page and the signed-in shell, and
 * swaps them by hand. choose() runs once from the constructor and again at each userChanged; it
 * keeps a child that already exists, so a repeated signal builds nothing twice. Both fill the
 * whole widget without a layout, so resizeEvent() passes each new size on.
 */
#include "AppShellView.h"

#include "Shell/AppShell.h"
#include "Shell/Models/ShellAccount.h"
#include "Shell/SignedInShell.h"

#include <QResizeEvent>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AppShellView::AppShellView(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    setObjectName(u"shell-root"_s);
    setMinimumWidth(minimumContentWidth);
    if (m_inputs.account)
        connect(m_inputs.account, &ShellAccount::userChanged, this, &AppShellView::choose);
    choose();
}

AppShellView::~AppShellView() = default;

SignedInShell *AppShellView::signedInShell() const
{
    return m_signedIn;
}

bool AppShellView::showsSignedOut() const
{
    // With no account, nobody counts as signed in, so signedOutScreen alone decides.
    return m_inputs.signedOutScreen && !(m_inputs.account && m_inputs.account->user());
}

void AppShellView::choose()
{
    if (showsSignedOut()) {
        // Signing out ends the shell and everything it runs.
        if (m_signedIn) {
            // Retired before the signed-out page is made; the cleared pointer lets a later sign-in
            // build a fresh shell.
            m_signedIn->retire();
            m_signedIn = nullptr;
        }
        if (!m_signedOut) {
            m_signedOut = m_inputs.parts.signedOut ? m_inputs.parts.signedOut(*m_inputs.shell) : new QWidget;
            m_signedOut->setParent(this);
            m_signedOut->setMinimumWidth(minimumContentWidth);
            m_signedOut->setGeometry(rect());
            m_signedOut->show();
        }
        return;
    }
    if (m_signedOut) {
        // Possibly from a click inside it: it goes once that has been handled.
        m_signedOut->hide();
        m_signedOut->deleteLater();
        m_signedOut = nullptr;
    }
    if (!m_signedIn) {
        m_signedIn = new SignedInShell(m_inputs, this);
        m_signedIn->setGeometry(rect());
        m_signedIn->show();
    }
}

void AppShellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_signedIn)
        m_signedIn->setGeometry(rect());
    if (m_signedOut)
        m_signedOut->setGeometry(rect());
}

} // namespace quenby
