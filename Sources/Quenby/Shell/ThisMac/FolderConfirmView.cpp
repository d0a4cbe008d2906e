/*
 * Lays out a fixed-width question, its explanation and two buttons, and passes the answer on
 * through the callbacks in its props. The Cancel button and Escape share one handler. The view
 * neither closes itself nor records that it was answered, so a callback can run again for as long
 * as the view stays up. The question's text is built once, in the constructor, from the path and
 * the home folder.
 */
#include "Shell/ThisMac/FolderConfirmView.h"

#include "Agentd/ThisMacTexts.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FolderConfirmView::FolderConfirmView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"this-mac-folder-confirm"_s);
    const QString home = m_props.home.isEmpty() ? QDir::homePath() : m_props.home;
    m_question
        = KitText::label(question(m_props.path, home), WorkspaceFont::font(16, QFont::DemiBold), &WorkspaceTheme::ink);
    m_question->setWordWrap(true);
    QLabel *why = KitText::label(
        u"The folder you shared was moved or replaced. Agents that used it stay paused until you choose."_s,
        WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
    why->setWordWrap(true);

    // Copied into both the button and the key binding. It looks up the callback when it runs, so
    // an empty one makes the answer do nothing.
    const auto cancel = [this] {
        if (m_props.cancel)
            m_props.cancel();
    };
    m_cancel = new KitButton(
        { .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm, .action = cancel });
    KitIdentity::setIdentifier(*m_cancel, u"this-mac-folder-confirm-cancel"_s);
    m_use = new InkButton({ .title = u"Use This Folder"_s, .small = true, .action = [this] {
                               if (m_props.use)
                                   m_props.use();
                           } });
    KitIdentity::setIdentifier(*m_use, u"this-mac-folder-confirm-use"_s);
    KitKeys::markScope(*this);
    KitKeys::bind(*this, QKeySequence(Qt::Key_Escape), cancel);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    KitOutsetItem::add(*buttons, m_cancel, 0, Qt::AlignVCenter);
    KitOutsetItem::add(*buttons, m_use, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    column->addWidget(m_question);
    column->addWidget(why);
    column->addLayout(buttons);
    setFixedWidth(viewWidth);
    setFocusPolicy(Qt::StrongFocus);
}

QString FolderConfirmView::question(const QString &path, const QString &home)
{
    // Trailing slashes are cut so the home folder compares the same however it was written:
    // "/home/me//" becomes "/home/me". The length check keeps a lone "/" from being cut to an
    // empty string.
    QString root = home;
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return u"Another folder is now at "_s + ThisMac::shownPath(path, root) + u". Let agents work in it?"_s;
}

void FolderConfirmView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is asked for on each paint, so a repaint after a theme change uses the new one.
    painter.fillRect(rect(), WorkspaceTheme::background());
}

} // namespace quenby
