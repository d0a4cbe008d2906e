/*
 * Builds two message boxes and returns them unshown, leaving the caller to open them and act on
 * the button pressed. Both name their default and escape buttons explicitly instead of leaving the
 * choice to Qt.
 */
#include "Shell/ThisMac/ThisMacAlerts.h"

#include "Agentd/ThisMacTexts.h"
#include "Cloud/CloudWords.h"
#include "Shell/Kit/KitIdentity.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ThisMacAlerts {

QMessageBox *folderFailure(const QString &sentence, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    KitIdentity::set(*box, u"this-mac-folder-alert"_s, sentence);
    // Qt's automatic format would treat a sentence holding tags as rich text; plain text shows it
    // character for character.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(sentence);
    box->setText(sentence);
    QPushButton *ok = box->addButton(u"OK"_s, QMessageBox::RejectRole);
    KitIdentity::set(*ok, u"this-mac-folder-alert-ok"_s, u"OK"_s);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

QMessageBox *replace(QWidget *parent)
{
    const QString title = ThisMac::replaceTitle.toString();
    auto *box = new QMessageBox(parent);
    KitIdentity::set(*box, u"this-mac-replace-alert"_s, title);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(CloudWords::sentence(u"pairing_has_agents"_s));
    // Finds Qt's own label by its internal object name. If no label has that name, the question
    // just keeps its normal weight.
    if (auto *question = box->findChild<QLabel *>(u"qt_msgbox_label"_s)) {
        QFont font = question->font();
        font.setWeight(QFont::DemiBold);
        question->setFont(font);
    }
    QPushButton *cancel = box->addButton(u"Cancel"_s, QMessageBox::RejectRole);
    KitIdentity::set(*cancel, u"this-mac-replace-cancel"_s, u"Cancel"_s);
    const QString confirm = ThisMac::replaceConfirm.toString();
    // A custom button has no standard result code, so a caller tells Connect from Cancel by
    // clickedButton or by the button's own signal.
    QPushButton *connect = box->addButton(confirm, QMessageBox::DestructiveRole);
    KitIdentity::set(*connect, u"this-mac-replace-connect"_s, confirm);
    // Ending another account's agents takes a click: Return answers Cancel.
    connect->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

} // namespace quenby::ThisMacAlerts
