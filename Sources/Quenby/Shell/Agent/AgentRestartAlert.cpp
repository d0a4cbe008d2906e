#include "Shell/Agent/AgentRestartAlert.h"

#include "Shell/Kit/KitIdentity.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentRestartAlert {

QMessageBox *make(const AgentRestart::Confirm &confirm, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    KitIdentity::set(*box, u"agent-restart-alert"_s, confirm.title);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(confirm.title);
    box->setText(confirm.title);
    box->setInformativeText(confirm.lines.join(u"\n\n"_s));
    // The question stands out from the lines under it, as an alert's title does.
    if (auto *question = box->findChild<QLabel *>(u"qt_msgbox_label"_s)) {
        QFont font = question->font();
        font.setWeight(QFont::DemiBold);
        question->setFont(font);
    }
    // The box sets its own format on the main text only; the lines get theirs here.
    if (auto *lines = box->findChild<QLabel *>(u"qt_msgbox_informativelabel"_s)) {
        lines->setTextFormat(Qt::PlainText);
        lines->setOpenExternalLinks(false);
    }
    QPushButton *cancel = box->addButton(u"Cancel"_s, QMessageBox::RejectRole);
    KitIdentity::set(*cancel, u"agent-restart-alert-cancel"_s, u"Cancel"_s);
    const QString title = confirm.button.isEmpty() ? AgentRestart::title.toString() : confirm.button;
    QPushButton *restart = box->addButton(title, QMessageBox::AcceptRole);
    KitIdentity::set(*restart, u"agent-restart-alert-confirm"_s, title);
    // Return answers the default button: a restart that cuts a turn short takes a click.
    restart->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

} // namespace quenby::AgentRestartAlert
