/*
 * Assembles a Qt folder dialog with a message and a read-only check added, then reads the answer
 * back as a path and a flag. choose() finds the parent window, has make() build the dialog, and
 * gives it to dialogAnswer() with choiceOf() as the reader of the result. The picker keeps no
 * pointer to the dialog or its check box: accessory() names the box and readOnlyBox() searches for
 * that name.
 */
#include "Shell/ThisMac/DialogFolderPicker.h"

#include "Shell/Kit/DialogAnswer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The name set in accessory() and searched for in readOnlyBox() must be the same, or choiceOf()
// finds no box and reports readOnly as false.
constexpr QStringView pickerBoxName = u"folder-picker-read-only";

// Moves every item of the dialog's grid one row down, so the message can take the top row.
void pickerShiftDown(QGridLayout &grid)
{
    struct Placed
    {
        QLayoutItem *item;
        int row, column, rows, columns;
    };
    QList<Placed> placed;
    // Taking an item moves the later ones down an index, so the walk goes from the last to the
    // first. Each position is read before its item is taken, and prepend() brings back the
    // original order.
    for (int at = grid.count() - 1; at >= 0; --at) {
        int row = 0;
        int column = 0;
        int rows = 1;
        int columns = 1;
        grid.getItemPosition(at, &row, &column, &rows, &columns);
        placed.prepend({ grid.takeAt(at), row, column, rows, columns });
    }
    // Items go back only once the grid is empty, so none lands on a cell still in use. An item at
    // row 2 returns at row 3 with its spans unchanged, and the grid owns it again.
    for (const Placed &item : placed)
        grid.addItem(item.item, item.row + 1, item.column, item.rows, item.columns);
}

QLabel *pickerLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The words are ours, but a label never guesses rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

DialogFolderPicker::DialogFolderPicker(std::function<QWidget *()> window, QString start)
    : m_window(std::move(window))
    , m_start(std::move(start))
{ }

// With a null parent the caller owns the returned widget.
QWidget *DialogFolderPicker::accessory(bool readOnlyOnly, QWidget *parent)
{
    auto *accessory = new QWidget(parent);
    auto *box = new QCheckBox(readOnlyTitle.toString(), accessory);
    box->setObjectName(pickerBoxName.toString());
    box->setChecked(readOnlyOnly);
    QLabel *note = pickerLabel(readOnlyNote.toString(), accessory);
    note->setObjectName(u"folder-picker-note"_s);
    // A fixed width gives the wrapped note a height the dialog's grid can reserve.
    note->setFixedWidth(noteWidth);
    QFont small = accessory->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    note->setFont(small);
    // Measured after the smaller font is set, since the wrapped height depends on it.
    note->setMinimumHeight(note->heightForWidth(noteWidth));
    note->setForegroundRole(QPalette::PlaceholderText);
    auto *column = new QVBoxLayout(accessory);
    column->setContentsMargins(20, 10, 20, 12);
    column->setSpacing(4);
    column->addWidget(box, 0, Qt::AlignLeft);
    column->addWidget(note, 0, Qt::AlignLeft);
    return accessory;
}

QFileDialog *DialogFolderPicker::make(bool readOnlyOnly, const QString &start, QWidget *parent)
{
    auto *dialog = new QFileDialog(parent);
    // Qt's own dialog: the platform's takes no controls of ours.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, acceptTitle.toString());
    dialog->setWindowTitle(acceptTitle.toString());
    dialog->setDirectory(start.isEmpty() ? QDir::homePath() : start);
    dialog->setWindowModality(Qt::WindowModal);

    QLabel *said = pickerLabel(message.toString(), dialog);
    said->setObjectName(u"folder-picker-message"_s);

    QWidget *accessory = DialogFolderPicker::accessory(readOnlyOnly, dialog);

    // Qt's own dialog lays itself out in a grid; any other layout just gets both widgets appended.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout())) {
        pickerShiftDown(*grid);
        grid->addWidget(said, 0, 0, 1, grid->columnCount());
        // rowCount() already includes the shift: a grid of 4 rows has 5 by now, so the accessory
        // goes into the new row 5.
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    } else if (QLayout *layout = dialog->layout()) {
        layout->addWidget(said);
        layout->addWidget(accessory);
    }
    return dialog;
}

QCheckBox *DialogFolderPicker::readOnlyBox(const QFileDialog &dialog)
{
    return dialog.findChild<QCheckBox *>(pickerBoxName.toString());
}

std::optional<FolderPicker::Choice> DialogFolderPicker::choiceOf(const QFileDialog &dialog)
{
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    const QCheckBox *box = readOnlyBox(dialog);
    return Choice { chosen.first(), box && box->isChecked() };
}

QCoro::Task<std::optional<FolderPicker::Choice>> DialogFolderPicker::choose(bool readOnlyOnly)
{
    // The active window stands in only when no function was given. A function that returns null
    // leaves the dialog without a parent.
    QWidget *window = m_window ? m_window() : QApplication::activeWindow();
    return dialogAnswer<Choice>(make(readOnlyOnly, m_start, window),
        [](QDialog &dialog) { return choiceOf(static_cast<QFileDialog &>(dialog)); });
}

} // namespace quenby
